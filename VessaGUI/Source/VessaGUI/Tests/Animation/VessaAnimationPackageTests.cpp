/*
 * Saves animations to JSON packages, loads them back under a second package name and checks that
 * the copies bind and play like the originals. FAnimationContent supplies a temporary content
 * folder and the reload. OpacityTrace turns a play into a list of values, so original and copy can
 * be compared frame by frame.
 */
#include "VessaAnimationTestFixture.h"

#include "Animation/VessaUIAnimEventTrack.h"
#include "Animation/VessaUISequence.h"
#include "Animation/VessaUIWidgetBinding.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using VessaAnimationTests::FAnimationWorld;

// Records the names of the event keys that a component reports, in order and with repeats, so a
// key fired twice is seen.
class UAnimationPackageTestListener : public UObject
{
	UCLASS_BODY(UAnimationPackageTestListener, UObject, VessaGUITests)

public:
	UFUNCTION(OnEvent, FUNC_None, "EventName")
	void OnEvent(FName EventName) { Heard.Add(EventName); }

	TArray<FName> Heard;
};

namespace
{
// A content folder mounted as "/AnimationTests/" for the test's life.
struct FAnimationContent
{
	std::filesystem::path Root;
	FAnimationContent()
	{
		static int32 Serial = 0;
		// The process id keeps parallel test runs apart and the serial keeps the tests of one run
		// apart, so none reads files another has left.
		Root = std::filesystem::temp_directory_path() / ("vessagui-animation-packages-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial));
		std::filesystem::create_directories(Root);
		FPackageName::RegisterMountPoint(TEXT("/AnimationTests/"), FString(Root.string().c_str()) + TEXT("/"));
	}
	~FAnimationContent()
	{
		// Unmounts with the same pair of strings as the constructor, before the folder goes, so
		// the mount point never refers to a deleted folder.
		FPackageName::UnRegisterMountPoint(TEXT("/AnimationTests/"), FString(Root.string().c_str()) + TEXT("/"));
		std::filesystem::remove_all(Root);
	}
	// Gives an empty string for a file that cannot be opened, so it can be used in failure
	// messages even when the save wrote nothing.
	std::string Read(const char* Name) const
	{
		std::ifstream In(Root / Name, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	}
	// Saves the package and loads the saved text again as a second package, so the copy comes from
	// the file alone and not from the objects still in memory.
	UObject* SaveAndReload(UPackage* Package, const char* Name, const char* CopyName, const TCHAR* CopyObjectPath) const
	{
		const std::filesystem::path Saved = Root / (std::string(Name) + ".json");
		// A failed save gives null, the same as a failed load. The tests print the saved text to
		// help tell the two apart.
		if (!UE::CoreUObject::SavePackage(Package, UTF8_TO_TCHAR(Saved.string().c_str())))
		{
			return nullptr;
		}
		std::string Text = Read((std::string(Name) + ".json").c_str());
		const std::string From = std::string("/AnimationTests/") + Name;
		const std::string To = std::string("/AnimationTests/") + CopyName;
		// Only the package path is renamed, so "/AnimationTests/Fade.Fade" becomes
		// "/AnimationTests/FadeCopy.Fade" and the object keeps its name. The search resumes behind
		// the inserted text because the new path begins with the old one; resuming at the same
		// place would find it again without end.
		for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
		{
			Text.replace(At, From.size(), To);
		}
		// The stream is a temporary, so the file is flushed and closed at the end of this
		// statement, before the load reads it.
		std::ofstream(Root / (std::string(CopyName) + ".json"), std::ios::binary) << Text;
		return StaticLoadObject(UObject::StaticClass(), nullptr, CopyObjectPath);
	}
};

// The opacity the target shows after each of Frames frames of 0.1 s.
TArray<float> OpacityTrace(FAnimationWorld& W, UVessaWidgetAnimation* Animation, int32 Frames)
{
	TArray<float> Trace;
	// An unbound animation would leave a flat 0.25 in the trace, while the ramp gives 0.05, 0.10
	// and so on. Resetting it also starts both traces from the same state.
	W.Target->SetRenderOpacity(0.25f);
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		W.Frame();
		Trace.Add(W.Target->GetRenderOpacity());
	}
	W.Component->StopAnimation(Handle);
	return Trace;
}
}

TEST(VessaAnimationPackages, AWidgetAnimationPlaysTheSameAfterASaveAndReload)
{
	FAnimationContent Content;
	FAnimationWorld W;
	UVessaWidgetAnimation* Original = W.MakeOpacityAnimation(TEXT("Fade"));
	UPackage* Package = CreatePackage(TEXT("/AnimationTests/Fade"));
	// Passing no name keeps "Fade" and only moves the animation out of the component into the
	// package to be saved. It remains in the component's SequenceArray, so it can still be played.
	ASSERT_TRUE(Original->Rename(nullptr, Package));
	Original->SetFlags(RF_Public);
	// Added to the existing binding, behind its opacity track. That is why the copy is expected to
	// have two tracks there, with the events at index 1.
	UVessaUIAnimEventTrack* Events = Original->MovieScene->AddTrack<UVessaUIAnimEventTrack>(Original->MovieScene->GetBindings()[0].ObjectGuid);
	UVessaUIAnimEventSection* Keys = static_cast<UVessaUIAnimEventSection*>(Events->CreateNewSection());
	Events->AddSection(*Keys);
	// Tick 15 is 0.5 s, well inside the 1.2 s that a trace of 12 frames covers.
	Keys->EventChannel.AddKey(FFrameNumber(15), TEXT("Halfway"));
	const TArray<float> Expected = OpacityTrace(W, Original, 12);

	UVessaWidgetAnimation* Copy = Cast<UVessaWidgetAnimation>(
		Content.SaveAndReload(Package, "Fade", "FadeCopy", TEXT("/AnimationTests/FadeCopy.Fade")));
	ASSERT_NE(Copy, nullptr) << Content.Read("Fade.json");
	ASSERT_NE(Copy, Original);
	ASSERT_NE(Copy->MovieScene, nullptr);
	// Outers must be rebuilt as well as values: the scene belongs to the copy and, further down,
	// the section to the copied track.
	EXPECT_EQ(Copy->MovieScene->GetOuter(), Copy);
	EXPECT_EQ(Copy->MovieScene->GetTickResolution(), FFrameRate(30, 1));
	EXPECT_EQ(Copy->MovieScene->GetPlaybackRange(), Original->MovieScene->GetPlaybackRange());
	EXPECT_EQ(Copy->GetDisplayName(), TEXT("Fade"));
	ASSERT_EQ(Copy->ObjectReferences.References.Num(), 1);
	// The path is relative to the component's widget, so it is just the child's display name and
	// holds no pointer to the original widget.
	EXPECT_EQ(Copy->ObjectReferences.References[0].Array[0].HelperWidgetPath, TEXT("Target"));
	ASSERT_EQ(Copy->MovieScene->GetBindings().Num(), 1);
	ASSERT_EQ(Copy->MovieScene->GetBindings()[0].Tracks.Num(), 2);
	const UVessaUIAnimEventTrack* CopiedEvents = Cast<UVessaUIAnimEventTrack>(Copy->MovieScene->GetBindings()[0].Tracks[1].Get());
	ASSERT_NE(CopiedEvents, nullptr);
	ASSERT_EQ(CopiedEvents->Sections.Num(), 1);
	EXPECT_EQ(CopiedEvents->Sections[0]->GetOuter(), CopiedEvents);
	EXPECT_EQ(Cast<UVessaUIAnimEventSection>(CopiedEvents->Sections[0].Get())->EventChannel.GetValues(), TArray<FString>({TEXT("Halfway")}));

	// The copy finds the widget by its recorded path and animates it key for key, event included.
	W.Component->SequenceArray.Add(Copy);
	UAnimationPackageTestListener* Listener = NewObject<UAnimationPackageTestListener>(W.World);
	// Attached after the original's trace, so the single event expected below can only come from
	// the copy.
	W.Component->OnAnimationEvent.AddDynamic(Listener, &UAnimationPackageTestListener::OnEvent);
	const TArray<float> Replayed = OpacityTrace(W, Copy, 12);
	ASSERT_EQ(Replayed.Num(), Expected.Num());
	for (int32 Frame = 0; Frame < Expected.Num(); ++Frame)
	{
		EXPECT_FLOAT_EQ(Replayed[Frame], Expected[Frame]) << Frame;
	}
	EXPECT_EQ(Listener->Heard, TArray<FName>({FName(TEXT("Halfway"))}));
}

TEST(VessaAnimationPackages, AUISequenceKeepsItsWidgetBindingThroughASaveAndReload)
{
	FAnimationContent Content;
	FAnimationWorld W;
	UPackage* Package = CreatePackage(TEXT("/AnimationTests/Intro"));
	UVessaUISequence* Sequence = NewObject<UVessaUISequence>(Package, FName(TEXT("Intro")), RF_Public);
	const FGuid Guid = Sequence->MovieScene->AddPossessable(TEXT("Target"), UVessaWidget::StaticClass());
	// No context is passed here, unlike the root widget used by the fixture; the path recorded is
	// "Target" all the same.
	Sequence->BindPossessableObject(Guid, *W.Target, nullptr);
	Sequence->PreviewWidgetClass = FSoftObjectPath(UVessaUserWidget::StaticClass());

	UVessaUISequence* Copy = Cast<UVessaUISequence>(Content.SaveAndReload(Package, "Intro", "IntroCopy", TEXT("/AnimationTests/IntroCopy.Intro")));
	ASSERT_NE(Copy, nullptr) << Content.Read("Intro.json");
	// No rate is set in this test, so 30/1 is what a sequence has without being told.
	EXPECT_EQ(Copy->MovieScene->GetDisplayRate(), FFrameRate(30, 1));
	// The preview class is saved as the class's path, the form packages written earlier hold.
	EXPECT_NE(Content.Read("Intro.json").find(R"("PreviewWidgetClass": "/Script/VessaGUI.VessaUserWidget")"), std::string::npos) << Content.Read("Intro.json");
	EXPECT_EQ(Copy->PreviewWidgetClass.Get(), UVessaUserWidget::StaticClass());
	// The guid from before the save still finds the reference, so binding ids survive the round
	// trip.
	const TArray<const FMovieSceneBindingReference*> References = Copy->BindingReferences.GetReferences(Guid);
	ASSERT_EQ(References.Num(), 1);
	const UVessaUIWidgetBinding* Binding = Cast<UVessaUIWidgetBinding>(References[0]->CustomBinding.Get());
	ASSERT_NE(Binding, nullptr);
	// The binding object is named after the widget's object name, while WidgetPath holds the
	// display name; the two need not match.
	EXPECT_EQ(Binding->GetName(), W.Target->GetName() + TEXT("_WidgetBinding"));
	EXPECT_EQ(Binding->GetOuter(), Copy->MovieScene);
	EXPECT_EQ(Binding->WidgetPath, TEXT("Target"));

	TArray<UObject*> Found;
	FMovieSceneBindingResolveContext Context;
	// Resolving starts from the root widget given here. The path then leads to the live Target,
	// which was never part of the package.
	Context.Context = W.Root;
	Copy->LocateBoundObjects(Guid, Context, nullptr, Found);
	ASSERT_EQ(Found.Num(), 1);
	EXPECT_EQ(Found[0], W.Target);
}
