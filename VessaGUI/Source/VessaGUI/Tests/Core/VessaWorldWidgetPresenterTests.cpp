/*
 * Drives the world widget component through an actor spawned into a throwaway world. Setting a
 * widget class loads a widget and its canvas under the component. Values set before or after that
 * load must end up on the widget or the canvas. Destroying the actor, removing its level or
 * shutting the manager down takes the widget away again. The remaining tests cover the labels of
 * references into widget trees, re-registration in an editor world, and level sequences that
 * resolve the widget late.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaTreeBridges.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "LevelSequenceActor.h"
#include "MovieSceneCustomBinding.h"
#include "Library/VessaUIBPLibrary.h"

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;

namespace
{
class ABridgeTestActor : public AActor
{
	UCLASS_BODY(ABridgeTestActor, AActor, VessaGUITests)

public:
	// The bridge test points this at a widget and expects this actor to be reported as the
	// referencing side.
	UPROPERTY(Target)
	TObjectPtr<UObject> Target;
};

// Binds a sequence to whatever widget the component has loaded when the binding is resolved.
class UPresenterTestLoadedWidgetBinding : public UMovieSceneCustomBinding
{
	UCLASS_BODY(UPresenterTestLoadedWidgetBinding, UMovieSceneCustomBinding, VessaGUITests)

public:
	// Ignores its arguments, so the answer depends only on the component at the moment of the
	// call: null before a widget is loaded, the widget afterwards.
	FMovieSceneBindingResolveResult ResolveBinding(const FMovieSceneBindingResolveParams& ResolveParams, int32 BindingIndex,
		const TSharedRef<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState) const override
	{
		(void)ResolveParams;
		(void)BindingIndex;
		(void)SharedPlaybackState;
		FMovieSceneBindingResolveResult Result;
		Result.Object = Component.IsValid() ? Component->GetLoadedWidget() : nullptr;
		return Result;
	}
	// Weak, so the binding does not keep the component alive; once the component is gone,
	// resolving yields null.
	TWeakObjectPtr<UVessaWorldWidgetComponent> Component;
};

// Owns one world for the length of a test. Actors and components spawned into it must not be used
// after this object leaves scope.
struct FPresenterWorld
{
	UWorld* World = nullptr;
	explicit FPresenterWorld(const TCHAR* Name, EWorldType::Type Type = EWorldType::Game)
	{
		World = UWorld::CreateWorld(Type, false, FName(Name));
		// Only a game world begins play here. An editor world stays out of play, which the
		// registration test relies on.
		if (Type == EWorldType::Game)
		{
			World->BeginPlay();
		}
	}
	~FPresenterWorld() { World->DestroyWorld(false); }
};
}

TEST(VessaWorldWidgetPresenter, BothPresenterClassesReadTheEngineConfiguration)
{
	// The derived class is checked as well as the base, because a class can name a config file of
	// its own.
	EXPECT_EQ(UVessaWidgetPresenterComponentBase::StaticClass()->GetConfigName(), FName(TEXT("Engine")));
	EXPECT_EQ(UVessaWorldWidgetComponent::StaticClass()->GetConfigName(), FName(TEXT("Engine")));
}

TEST(VessaWorldWidgetPresenter, TheActorsComponentLoadsItsClassAndSizesTheWidget)
{
	FPresenterWorld Setup(TEXT("PresenterLoad"));
	AVessaWorldWidgetActor* Actor = Setup.World->SpawnActor<AVessaWorldWidgetActor>();
	ASSERT_NE(Actor, nullptr);
	UVessaWorldWidgetComponent* Component = Actor->GetWidgetComponent();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Actor->GetRootComponent(), Component);
	// The world has already begun play, yet nothing is loaded, since no widget class has been set.
	EXPECT_EQ(Component->GetLoadedWidget(), nullptr);
	// Without a generated class in the chain the design size is the default.
	EXPECT_EQ(Component->GetDrawSize(), FVector2D(1920, 1080));

	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_Presented"), UVessaUserWidget::StaticClass(), false);
	// The design size must be in place before SetWidgetClass, because the widget is loaded within
	// that call and is sized from it.
	Class->DesignSize = FIntPoint(800, 600);
	Component->SetWidgetClass(Class);
	UVessaUserWidget* Widget = Cast<UVessaUserWidget>(Component->GetLoadedWidget());
	ASSERT_NE(Widget, nullptr);
	EXPECT_TRUE(Component->IsLoadedWidgetCurrent());
	EXPECT_EQ(Widget->GetClass(), Class);
	// Ownership runs from the component to its owned tree and from there to the widget; this line
	// and the next check both links.
	EXPECT_EQ(Widget->GetOuter(), Component->GetOwnedTree());
	EXPECT_EQ(Component->GetOwnedTree()->GetOuter(), Component);
	ASSERT_NE(Component->GetLoadedCanvas(), nullptr);
	EXPECT_EQ(Component->GetLoadedCanvas()->GetRenderMode(), EVessaRenderMode::WorldSpace_VessaUI);
	// The class's 800 by 600 replaces the 1920 by 1080 default, both in the widget's anchors and
	// in the reported draw size.
	EXPECT_EQ(Widget->GetAnchorData().SizeDelta, FVector2D(800, 600));
	EXPECT_EQ(Component->GetDrawSize(), FVector2D(800, 600));
	// Defaults put nothing on the widget.
	EXPECT_EQ(Widget->GetRenderOpacity(), 1.f);
	EXPECT_TRUE(Widget->GetWidgetActive());

	// A pivot change within 1e-4 is none; a larger one moves the anchors.
	Component->SetPivot(FVector2D(0.5 + 1e-4, 0.5));
	EXPECT_EQ(Widget->GetAnchorData().Pivot, FVector2D(0.5, 0.5));
	// Here the pivot moves by 0.25, far above the tolerance, so the new value is written to the
	// loaded widget.
	Component->SetPivot(FVector2D(0.25, 0.5));
	EXPECT_EQ(Widget->GetAnchorData().Pivot, FVector2D(0.25, 0.5));
	// A draw size leaves the design size behind.
	Component->SetDrawSize(FVector2D(300, 200));
	// Setting a draw size turns the design size flag off by itself. From then on 300 by 200
	// counts, although the class still says 800 by 600.
	EXPECT_FALSE(Component->GetUseDesignSize());
	EXPECT_EQ(Widget->GetAnchorData().SizeDelta, FVector2D(300, 200));
	// The canvas that is already loaded changes its render mode. Widget is not fetched again and
	// is still read below.
	Component->SetBackend(EVessaWorldWidgetBackend::UERenderer);
	EXPECT_EQ(Component->GetLoadedCanvas()->GetRenderMode(), EVessaRenderMode::WorldSpace);

	// The presentation values follow to the widget.
	Component->SetWidgetOpacity(0.5f);
	Component->SetWidgetVisible(false);
	EXPECT_EQ(Widget->GetRenderOpacity(), 0.5f);
	EXPECT_FALSE(Widget->GetWidgetActive());

	// A class that is no user widget class loads nothing and is kept as set; a second one is no
	// change.
	Component->SetWidgetClass(UVessaWidget::StaticClass());
	// The old widget goes even though the new class produces no replacement, so a failed load
	// leaves the component empty rather than showing the previous widget.
	EXPECT_EQ(Component->GetLoadedWidget(), nullptr);
	// Widget is a raw pointer, so this check relies on the object being marked as garbage but not
	// yet freed.
	EXPECT_FALSE(IsValid(Widget));
	EXPECT_EQ(Component->GetWidgetClass(), UVessaWidget::StaticClass());
	Component->SetWidgetClass(UVessaCanvas::StaticClass());
	EXPECT_EQ(Component->GetWidgetClass(), UVessaWidget::StaticClass());
}

// The setters run here while nothing is loaded. The component has to remember their values and
// apply them during the load, otherwise the widget would come up with defaults.
TEST(VessaWorldWidgetPresenter, SetValuesReachAWidgetLoadedLater)
{
	FPresenterWorld Setup(TEXT("PresenterLater"));
	AVessaWorldWidgetActor* Actor = Setup.World->SpawnActor<AVessaWorldWidgetActor>();
	UVessaWorldWidgetComponent* Component = Actor->GetWidgetComponent();
	Component->SetWidgetOpacity(0.25f);
	Component->SetWidgetOffset(FVector(0, 0, 10));
	Component->SetWidgetVisible(false);
	// The sort order ends up on the canvas, while opacity, offset and visibility end up on the
	// widget.
	Component->SetSortOrder(7);
	Component->SetWidgetClass(MakePanelClass(TEXT("WBP_PresentedLater"), UVessaUserWidget::StaticClass(), false));
	UVessaWidget* Widget = Component->GetLoadedWidget();
	ASSERT_NE(Widget, nullptr);
	EXPECT_EQ(Widget->GetRenderOpacity(), 0.25f);
	EXPECT_EQ(Widget->GetRenderTranslation(), FVector(0, 0, 10));
	EXPECT_FALSE(Widget->GetWidgetActive());
	EXPECT_EQ(Component->GetLoadedCanvas()->GetSortOrder(), 7);

	// The end of play takes the widget down.
	Actor->Destroy();
	// Both the widget and the component are read after the actor was destroyed, which works only
	// while garbage collection has not yet freed them.
	EXPECT_FALSE(IsValid(Widget));
	EXPECT_EQ(Component->GetLoadedWidget(), nullptr);
}

// Sets up three references into widget trees, each with a different relation to the presenter, and
// checks the label each one gets.
TEST(VessaWorldWidgetPresenter, TreeBridgesSayWhoseTreeAReferenceReaches)
{
	FPresenterWorld Setup(TEXT("PresenterBridges"));
	// A null world and a world without any widget tree both give an empty list.
	EXPECT_TRUE(VessaDiag::FindTreeBridges(nullptr).IsEmpty());
	EXPECT_TRUE(VessaDiag::FindTreeBridges(Setup.World).IsEmpty());

	AVessaWorldWidgetActor* Presenter = Setup.World->SpawnActor<AVessaWorldWidgetActor>();
	Presenter->GetWidgetComponent()->SetWidgetClass(MakePanelClass(TEXT("WBP_Bridged"), UVessaUserWidget::StaticClass(), false));
	UVessaUserWidget* Loaded = Cast<UVessaUserWidget>(Presenter->GetWidgetComponent()->GetLoadedWidget());
	ASSERT_NE(Loaded, nullptr);
	ABridgeTestActor* Other = Setup.World->SpawnActor<ABridgeTestActor>();
	// The reference goes to a named widget inside the loaded tree, not to its root, so the label
	// must come from the tree the widget belongs to.
	Other->Target = Loaded->GetWidgetFromName(TEXT("Title"));
	// Created directly in the world without a component loading it, so no presenter can be named
	// for its tree.
	UVessaUserWidget* Loose = UVessaUserWidget::CreateWidgetInstance(Setup.World, UVessaUserWidget::StaticClass());
	ABridgeTestActor* Third = Setup.World->SpawnActor<ABridgeTestActor>();
	Third->Target = Loose;

	// Keyed by both paths, so the checks depend neither on the order in which bridges are found
	// nor on further bridges in the list.
	TMap<FString, FString> Labels;
	for (const FVessaTreeBridge& Bridge : VessaDiag::FindTreeBridges(Setup.World))
	{
		Labels.Add(Bridge.ReferencingPath + TEXT(" -> ") + Bridge.ReferencedPath, Bridge.Label());
	}
	const FString ComponentPath = Presenter->GetWidgetComponent()->GetPathName();
	// FindRef gives an empty string for a missing key, so a bridge that was not found fails the
	// comparison.
	EXPECT_EQ(Labels.FindRef(ComponentPath + TEXT(" -> ") + Loaded->GetPathName()), TEXT("its own actor's tree"));
	EXPECT_EQ(Labels.FindRef(Other->GetPathName() + TEXT(" -> ") + Other->Target->GetPathName()), TEXT("the tree of ") + Presenter->GetPathName());
	EXPECT_EQ(Labels.FindRef(Third->GetPathName() + TEXT(" -> ") + Loose->GetPathName()), TEXT("a tree no presenter in this world loaded"));
}

TEST(VessaWorldWidgetPresenter, TheWidgetFollowsTheComponentAndLetsGoWhenTheManagerAsks)
{
	FPresenterWorld Setup(TEXT("PresenterHost"));
	AVessaWorldWidgetActor* Actor = Setup.World->SpawnActor<AVessaWorldWidgetActor>();
	UVessaWorldWidgetComponent* Component = Actor->GetWidgetComponent();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Setup.World);
	ASSERT_NE(Manager, nullptr);
	// The count is already one although the test registered nothing: the spawned component has
	// registered itself as a host.
	EXPECT_EQ(Manager->GetWidgetTreeHostCount(), 1);
	// Only tree hosts are taken, once each.
	EXPECT_FALSE(Manager->RegisterWidgetTreeHost(Actor));
	// Registering a host again answers true, but the count stays at one.
	EXPECT_TRUE(Manager->RegisterWidgetTreeHost(Component));
	EXPECT_EQ(Manager->GetWidgetTreeHostCount(), 1);

	// Set before the class, so the channel must be carried over to the canvas during the load.
	Component->SetTraceChannel(3);
	Component->SetWidgetClass(MakePanelClass(TEXT("WBP_PresentedHost"), UVessaUserWidget::StaticClass(), false));
	UVessaWidget* Widget = Component->GetLoadedWidget();
	ASSERT_NE(Widget, nullptr);
	EXPECT_EQ(Component->GetLoadedCanvas()->GetAttachedRootSceneComponent(), Component);
	EXPECT_EQ(Component->GetLoadedCanvas()->GetTraceChannel(), 3);
	EXPECT_FALSE(Widget->IsParked());

	// A widget with a parent, or without a canvas, is not attached.
	UVessaWidget* Child = NewObject<UVessaWidget>(Setup.World);
	Child->SetParentBeforeAwake(Widget);
	EXPECT_FALSE(UVessaUIBPLibrary::AttachWidgetToSceneComponent(Child, Component));
	EXPECT_FALSE(UVessaUIBPLibrary::AttachWidgetToSceneComponent(NewObject<UVessaWidget>(Setup.World), Component));
	// A null component is refused as well, even for the widget the presenter has loaded.
	EXPECT_FALSE(UVessaUIBPLibrary::AttachWidgetToSceneComponent(Widget, nullptr));

	// Another level leaving the world leaves the widget; the presenter's own level takes it.
	Manager->NotifyWidgetTreeHosts(IVessaWidgetTreeHost::ReleaseReasonLevelRemoved, NewObject<ULevel>(Setup.World));
	// The level passed in was newly made and does not hold the actor, so this host must ignore the
	// notice.
	EXPECT_TRUE(IsValid(Widget));
	// Same reason, but now with the level the actor lives in; only the level argument decides
	// between keeping and releasing.
	Manager->NotifyWidgetTreeHosts(IVessaWidgetTreeHost::ReleaseReasonLevelRemoved, Actor->GetLevel());
	EXPECT_FALSE(IsValid(Widget));
	EXPECT_EQ(Component->GetLoadedWidget(), nullptr);
	// Reloading makes it again; the manager's shutdown releases it.
	Component->ReloadWidgetTree();
	// The old pointer refers to the released widget, so the new one has to be fetched from the
	// component.
	Widget = Component->GetLoadedWidget();
	ASSERT_NE(Widget, nullptr);
	// Shutdown does two things checked below: it has the host release its widget, and it empties
	// the host list, from one to zero.
	Manager->Shutdown();
	EXPECT_EQ(Component->GetLoadedWidget(), nullptr);
	EXPECT_EQ(Manager->GetWidgetTreeHostCount(), 0);
}

TEST(VessaWorldWidgetPresenter, AnEditorWorldKeepsTheWidgetAcrossRegistration)
{
	FPresenterWorld Setup(TEXT("PresenterEditor"), EWorldType::Editor);
	AVessaWorldWidgetActor* Actor = Setup.World->SpawnActor<AVessaWorldWidgetActor>();
	UVessaWorldWidgetComponent* Component = Actor->GetWidgetComponent();
	Component->SetWidgetClass(MakePanelClass(TEXT("WBP_PresentedEditor"), UVessaUserWidget::StaticClass(), false));
	UVessaWidget* Widget = Component->GetLoadedWidget();
	ASSERT_NE(Widget, nullptr);
	UVessaCanvas* Canvas = Component->GetLoadedCanvas();
	// Detached by hand so that the last check can show registration restoring the attachment, and
	// not merely an attachment that was never lost.
	Canvas->SetAttachedRootSceneComponent(nullptr);
	Component->UnregisterComponent();
	Component->RegisterComponent();
	// The same pointer is expected, which rules out a widget that was destroyed and built anew.
	EXPECT_EQ(Component->GetLoadedWidget(), Widget);
	EXPECT_EQ(Canvas->GetAttachedRootSceneComponent(), Component);
}

// A lookup made before the load leaves an empty answer behind in the sequence player. Loading the
// widget must make the player ask its binding again.
TEST(VessaWorldWidgetPresenter, LevelSequencesThatLookedForTheWidgetBeforeItWasLoadedFindItOnceItIs)
{
	FPresenterWorld Setup(TEXT("PresenterSequences"));
	UVessaWorldWidgetComponent* Component = Setup.World->SpawnActor<AVessaWorldWidgetActor>()->GetWidgetComponent();
	ULevelSequence* Sequence = NewObject<ULevelSequence>(Setup.World);
	const FGuid Guid = Sequence->MovieScene->AddPossessable(TEXT("Presented"), UVessaUserWidget::StaticClass());
	UPresenterTestLoadedWidgetBinding* Binding = NewObject<UPresenterTestLoadedWidgetBinding>(Sequence);
	// The component has to be set before the first lookup; without it the binding would resolve to
	// null even after the load.
	Binding->Component = Component;
	Sequence->BindingReferences.AddOrReplaceBinding(Guid, Binding, 0);
	ALevelSequenceActor* SequenceActor = Setup.World->SpawnActor<ALevelSequenceActor>();
	SequenceActor->SetSequence(Sequence);
	ULevelSequencePlayer* Player = SequenceActor->GetSequencePlayer();
	TArray<UObject*> Found;
	// This early lookup is the point of the test: it makes the player resolve the binding while
	// the component still has no widget.
	Player->LocateBoundObjects(Guid, MovieSceneSequenceID::Root, Found);
	EXPECT_TRUE(Found.IsEmpty()) << "nothing loaded yet, and the player keeps that answer";

	Component->SetWidgetClass(MakePanelClass(TEXT("WBP_PresentedToSequences"), UVessaUserWidget::StaticClass(), false));
	ASSERT_NE(Component->GetLoadedWidget(), nullptr);
	// If the earlier empty answer were still in use, this would find nothing. Found is empty from
	// the first call, so the array compared below holds this lookup's result alone.
	Player->LocateBoundObjects(Guid, MovieSceneSequenceID::Root, Found);
	EXPECT_EQ(Found, TArray<UObject*>{Component->GetLoadedWidget()});
}
