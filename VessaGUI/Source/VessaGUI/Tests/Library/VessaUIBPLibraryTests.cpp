/*
 * Exercises the Blueprint function library against small worlds: creating, attaching and
 * duplicating widgets, searching components across attached actors, resolving component
 * references, reading sprite metrics and sending controller input. A helper world spawns actors
 * with a scene root and adds named components to them, so a test can lay out a hierarchy in a few
 * lines. Widgets are made from a world, and how far they come to life depends on whether that
 * world has begun play. Refusals are checked next to successes, mostly as a null result or false.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Library/VessaUIBPLibrary.h"

#include <gtest/gtest.h>

#include <limits>

using BPLib = UVessaUIBPLibrary;

namespace VessaUIBPLibraryTests
{
struct FBPWorld
{
	// Passing false leaves the world created but not begun, which keeps new widgets from reaching
	// their started state.
	explicit FBPWorld(bool bBeginPlay = true)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("BPLibraryWorld%d"), ++Serial)));
		if (bBeginPlay)
		{
			World->BeginPlay();
		}
	}
	~FBPWorld() { World->DestroyWorld(false); }
	// An actor with a scene root, attached below Parent when given.
	AActor* SpawnActor(AActor* Parent = nullptr)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		USceneComponent* Root = NewObject<USceneComponent>(Actor);
		// The root must be set before attaching, because AttachToActor joins the root components
		// of the two actors.
		Actor->SetRootComponent(Root);
		if (Parent)
		{
			Actor->AttachToActor(Parent, FAttachmentTransformRules::KeepRelativeTransform);
		}
		return Actor;
	}
	template <typename T>
	T* AddComponent(AActor* Actor, const TCHAR* Name)
	{
		T* Component = NewObject<T>(Actor, FName(Name));
		// The component is neither registered nor attached to the root. The searches find it
		// through the actor that owns it.
		Actor->AddOwnedComponent(Component);
		return Component;
	}
	UWorld* World = nullptr;
};
} // namespace VessaUIBPLibraryTests

using VessaUIBPLibraryTests::FBPWorld;

TEST(VessaUIBPLibrary, CreatedWidgetsAreAwakeStartedAndParkedUntilTheyGetAPlace)
{
	FBPWorld W;
	// An empty name falls back to "Widget", and without a parent the new widget is parked.
	UVessaWidget* Plain = BPLib::ConstructWidget(W.World, TEXT(""), nullptr);
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetDisplayName(), TEXT("Widget"));
	EXPECT_TRUE(Plain->HasAnyFlags(RF_Public));
	EXPECT_EQ(Plain->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	EXPECT_TRUE(BPLib::IsWidgetParked(Plain));

	UVessaWidgetGeneratedClass* Class = VessaUserWidgetTests::MakePanelClass(TEXT("WBP_BPLibrary"), UTestPanelWidget::StaticClass(), false);
	UVessaUserWidget* Made = BPLib::CreateVessaWidgetOfClass(W.World, Class);
	ASSERT_NE(Made, nullptr);
	EXPECT_TRUE(BPLib::IsWidgetParked(Made));
	// The plain widget class is not a user widget class, so creation refuses it.
	EXPECT_EQ(BPLib::CreateVessaWidgetOfClass(W.World, UVessaWidget::StaticClass()), nullptr);

	// A root with a canvas follows a scene component and stops being parked; with a parent or
	// without a canvas it is refused.
	AActor* Holder = W.SpawnActor();
	// This must run before the canvas is added below, as the missing canvas is the reason for the
	// refusal.
	EXPECT_FALSE(BPLib::AttachWidgetToSceneComponent(Made, Holder->GetRootComponent())) << "no canvas";
	Made->AddComponent<UVessaCanvas>();
	UVessaWidget* Child = BPLib::ConstructWidget(W.World, TEXT("Child"), nullptr);
	Child->SetParent(Plain);
	// The child gets a canvas so that its parent is the only reason left to refuse it.
	Child->AddComponent<UVessaCanvas>();
	EXPECT_FALSE(BPLib::AttachWidgetToSceneComponent(Child, Holder->GetRootComponent())) << "has a parent";
	ASSERT_TRUE(BPLib::AttachWidgetToSceneComponent(Made, Holder->GetRootComponent()));
	EXPECT_FALSE(BPLib::IsWidgetParked(Made));

	// Deferred creation builds once.
	UVessaUserWidget* Deferred = BPLib::BeginDeferredCreateVessaWidget(W.World, Class, nullptr);
	ASSERT_NE(Deferred, nullptr);
	EXPECT_EQ(BPLib::FinishDeferredCreateVessaWidget(Deferred), Deferred);
	// The first call completed the widget, so finishing it a second time gives null instead of
	// building it again.
	EXPECT_EQ(BPLib::FinishDeferredCreateVessaWidget(Deferred), nullptr);
	APlayerController* Remote = W.World->SpawnActor<APlayerController>();
	// Whether a controller spawned without a player counts as local is up to the engine, so the
	// refusal of a non-local owner is checked only when it applies.
	if (!Remote->IsLocalController())
	{
		EXPECT_EQ(BPLib::BeginDeferredCreateVessaWidget(W.World, Class, Remote), nullptr);
	}
}

TEST(VessaUIBPLibrary, AWorldWithoutAManagerKeepsNoWidgetAndNotStartedWorldsDoNotStart)
{
	FBPWorld Waiting(false);
	// Creation still succeeds in a waiting world, but the widget stops at Awake and does not go on
	// to Started.
	UVessaWidget* Widget = BPLib::ConstructWidget(Waiting.World, TEXT("Early"), nullptr);
	ASSERT_NE(Widget, nullptr);
	EXPECT_EQ(Widget->GetLifecycleState(), EVessaWidgetLifecycleState::Awake) << "the manager has not begun";
	EXPECT_EQ(BPLib::ConstructWidget(nullptr, TEXT("None"), nullptr), nullptr);
}

TEST(VessaUIBPLibrary, DuplicatesNeedALiveParentAndPreparedDataThatWasLive)
{
	FBPWorld W;
	UVessaWidget* Parent = BPLib::ConstructWidget(W.World, TEXT("Parent"), nullptr);
	UVessaWidget* Target = BPLib::ConstructWidget(W.World, TEXT("Target"), nullptr);
	// The inner child lets the copy prove that duplication takes the whole hierarchy and not just
	// the top widget.
	BPLib::ConstructWidget(W.World, TEXT("Inner"), nullptr)->SetParent(Target);
	// A null parent is refused here, although ConstructWidget accepts one and parks the result.
	EXPECT_EQ(BPLib::DuplicateWidget(W.World, Target, nullptr), nullptr);
	UVessaWidget* Copy = BPLib::DuplicateWidget(W.World, Target, Parent);
	ASSERT_NE(Copy, nullptr);
	EXPECT_NE(Copy, Target);
	EXPECT_EQ(Copy->GetParent(), Parent);
	EXPECT_EQ(Copy->GetChildrenCount(), 1);

	FVessaUIDuplicateDataContainer Data;
	// Preparing from null leaves the container marked invalid, and duplicating from it gives null.
	// The same container becomes usable once it is prepared from a live widget.
	BPLib::PrepareDuplicateData(nullptr, Data);
	EXPECT_FALSE(Data.bIsValid);
	EXPECT_EQ(BPLib::DuplicateWidgetWithPreparedData(W.World, Data, Parent), nullptr);
	BPLib::PrepareDuplicateData(Target, Data);
	EXPECT_TRUE(Data.bIsValid);
	UVessaWidget* Second = BPLib::DuplicateWidgetWithPreparedData(W.World, Data, Parent);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetParent(), Parent);
}

TEST(VessaUIBPLibrary, ComponentSearchesWalkAttachedActorsDepthFirst)
{
	FBPWorld W;
	// The tree is Top with the branches Middle and Side, and Bottom below Middle. Middle owns no
	// primitive component, so searches have to pass through it.
	AActor* Top = W.SpawnActor();
	AActor* Middle = W.SpawnActor(Top);
	AActor* Bottom = W.SpawnActor(Middle);
	AActor* Side = W.SpawnActor(Top);
	UPrimitiveComponent* InBottom = W.AddComponent<UPrimitiveComponent>(Bottom, TEXT("InBottom"));
	UPrimitiveComponent* InSide = W.AddComponent<UPrimitiveComponent>(Side, TEXT("InSide"));
	UPrimitiveComponent* InTop = W.AddComponent<UPrimitiveComponent>(Top, TEXT("InTop"));
	UClass* Primitive = UPrimitiveComponent::StaticClass();

	EXPECT_EQ(BPLib::GetComponentInChildren(Top, Primitive, true, {}), InTop);
	// The third argument says whether the starting actor itself is searched. With it off, going
	// depth first reaches Bottom through Middle. A search level by level would have met Side first
	// and returned InSide.
	EXPECT_EQ(BPLib::GetComponentInChildren(Top, Primitive, false, {}), InBottom) << "the first attached branch first";
	EXPECT_EQ(BPLib::GetComponentInChildren(Top, Primitive, false, {Middle}), InSide) << "an excluded actor hides its branch";
	const TArray<UActorComponent*> All = BPLib::GetComponentsInChildren(Top, Primitive, true, {});
	EXPECT_EQ(All.Num(), 3);
	EXPECT_EQ(All[0], InTop);
	EXPECT_TRUE(BPLib::GetComponentsInChildren(nullptr, Primitive, true, {}).IsEmpty());

	EXPECT_EQ(BPLib::GetComponentInParent(Bottom, Primitive, true, nullptr), InBottom);
	// Walking up from Bottom passes Middle, which has nothing, and finds the component on Top.
	EXPECT_EQ(BPLib::GetComponentInParent(Bottom, Primitive, false, nullptr), InTop);
	EXPECT_EQ(BPLib::GetComponentInParent(Bottom, Primitive, false, Top), nullptr) << "the stop node is not searched";
	// Starting on the stop node ends the search at once, even though the starting actor is
	// included.
	EXPECT_EQ(BPLib::GetComponentInParent(Bottom, Primitive, true, Bottom), nullptr);

	// References: one candidate resolves; several need the name; a base class is refused.
	FVessaUIComponentReference Reference(Primitive);
	Reference.HelperActor = Side;
	EXPECT_TRUE(Reference.IsValid());
	EXPECT_EQ(BPLib::VessaUICompRef_GetComponent(Reference, Primitive), InSide);
	// The reference was made for primitive components, so asking for the wider scene component
	// class gives null although InSide is one.
	EXPECT_EQ(BPLib::VessaUICompRef_GetComponent(Reference, USceneComponent::StaticClass()), nullptr);
	EXPECT_EQ(BPLib::VessaUICompRef_GetActor(Reference), Side);
	UPrimitiveComponent* Another = W.AddComponent<UPrimitiveComponent>(Side, TEXT("Another"));
	FVessaUIComponentReference Several(Primitive);
	Several.HelperActor = Side;
	// Out starts with a valid component, so a null afterwards proves that the call cleared it and
	// did not merely leave it alone.
	UActorComponent* Out = InTop;
	BPLib::K2_VessaUICompRef_GetComponent(Several, Out);
	EXPECT_EQ(Out, nullptr) << "two candidates and no name";
	// A name that matches neither candidate makes the reference invalid; it does not fall back to
	// the first one.
	Several.HelperComponentName = FName(TEXT("Missing"));
	EXPECT_FALSE(Several.IsValid());
	Several.HelperComponentName = FName(TEXT("Another"));
	BPLib::K2_VessaUICompRef_GetComponent(Several, Out);
	EXPECT_EQ(Out, Another);
}

TEST(VessaUIBPLibrary, SpriteMetricsTruncateSafelyAndBothUVFunctionsAgree)
{
	FVessaUISpriteInfo Sprite;
	Sprite.Width = 64;
	Sprite.Height = 32;
	// FMargin takes left, top, right, bottom, while the getter returns left, right, top, bottom.
	// Fractions are cut off, so a right border of 4.9 reads as 4.
	Sprite.Border = FMargin(2.7f, 3.2f, 4.9f, 1.1f);
	Sprite.MinUV = FVector2f(0.1f, 0.2f);
	Sprite.MaxUV = FVector2f(0.3f, 0.4f);
	int32 W = 0, H = 0;
	BPLib::GetSpriteSize(Sprite, W, H);
	EXPECT_EQ(W, 64);
	EXPECT_EQ(H, 32);
	int32 L = 0, R = 0, T = 0, B = 0;
	BPLib::GetSpriteBorderSize(Sprite, L, R, T, B);
	EXPECT_EQ(L, 2);
	EXPECT_EQ(R, 4);
	EXPECT_EQ(T, 3);
	EXPECT_EQ(B, 1);
	// Converting a float that does not fit into an int is undefined in C++, so the getter has to
	// handle these: NaN gives 0, and values too large or too small stop at the int32 limits. The
	// -0.9 is cut towards zero and gives 0, not -1.
	Sprite.Border = FMargin(std::numeric_limits<float>::quiet_NaN(), 1e20f, -1e20f, -0.9f);
	BPLib::GetSpriteBorderSize(Sprite, L, R, T, B);
	EXPECT_EQ(L, 0);
	EXPECT_EQ(T, std::numeric_limits<int32>::max());
	EXPECT_EQ(R, std::numeric_limits<int32>::min());
	EXPECT_EQ(B, 0);

	float UV[4] = {};
	float BorderUV[4] = {};
	BPLib::GetSpriteUV(Sprite, UV[0], UV[1], UV[2], UV[3]);
	BPLib::GetSpriteBorderUV(Sprite, BorderUV[0], BorderUV[1], BorderUV[2], BorderUV[3]);
	// The order is minimum U, maximum V, maximum U, minimum V, so the two V values are swapped.
	// The border still holds NaN and huge values here, which shows that the border UVs do not
	// depend on it.
	const float Expected[4] = {0.1f, 0.4f, 0.3f, 0.2f};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_FLOAT_EQ(UV[Index], Expected[Index]) << Index;
		EXPECT_FLOAT_EQ(BorderUV[Index], Expected[Index]) << Index;
	}
}

TEST(VessaUIBPLibrary, ControllerInputReachesThePlatformHandlerOnceAndNeverAsARepeat)
{
	// An application that already runs is used as it is. One created here is also shut down here,
	// so other tests find the state they had before.
	const bool bOwnApplication = !FSlateApplication::IsInitialized();
	if (bOwnApplication)
	{
		FSlateApplication::Create();
	}
	// Messages recorded before this test would shift the indices checked below.
	FSlateApplication::Get().ClearControllerMessages();
	BPLib::VessaGUIExecuteControllerInputAction(EKeys::Gamepad_FaceButton_Bottom, true);
	// An empty key is dropped, so the four calls leave three messages.
	BPLib::VessaGUIExecuteControllerInputAction(FKey(), true);
	BPLib::VessaUIExecuteControllerInputAxis(EKeys::Gamepad_LeftX, 0.5f);
	BPLib::VessaGUIExecuteControllerInputAction(EKeys::Gamepad_FaceButton_Bottom, false);
	// This refers to the application's own list, so the checks must come before the list is
	// cleared again.
	const TArray<FControllerMessage>& Messages = FSlateApplication::Get().GetControllerMessages();
	ASSERT_EQ(Messages.Num(), 3);
	EXPECT_EQ(Messages[0].Kind, EControllerMessageKind::Pressed);
	EXPECT_EQ(Messages[0].KeyName, EKeys::Gamepad_FaceButton_Bottom.GetFName());
	EXPECT_FALSE(Messages[0].bIsRepeat);
	// The calls name no user, and the message carries the primary platform user.
	EXPECT_EQ(Messages[0].PlatformUserId, IPlatformInputDeviceMapper::Get().GetPrimaryPlatformUser());
	EXPECT_EQ(Messages[1].Kind, EControllerMessageKind::Analog);
	EXPECT_FLOAT_EQ(Messages[1].AnalogValue, 0.5f);
	EXPECT_EQ(Messages[2].Kind, EControllerMessageKind::Released);
	FSlateApplication::Get().ClearControllerMessages();
	if (bOwnApplication)
	{
		FSlateApplication::Shutdown();
	}
}
