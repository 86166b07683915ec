/*
 * Casts pointer rays at screen and world canvases and compares the names of the hit widgets, in
 * order, with what drawing order or distance calls for. Two scene structs, one for a screen
 * overlay and one for a player's view into the world, hold a raycaster with its event data; their
 * cast helpers clear the old hits, cast once, keep the full results and return the names. Some
 * tests instead gather candidates directly or drive the input user with pointer events. Console
 * thresholds are changed to force the serial or the parallel path, and counts of named parallel
 * loops show which one ran.
 */
#include "Async/ParallelFor.h"
#include "Components/PrimitiveComponent.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Engine/GameViewportClient.h"
#include "Event/VessaPointerEventData.h"
#include "VessaGUIInputModule.h"
#include "VessaInputTestWorld.h"
#include "VessaWorldSpaceRaycaster.h"
#include "Visuals/VessaVisualEmpty.h"

#include <gtest/gtest.h>

// A solid box of half size 50 around its location.
class URaycastWallComponent : public UPrimitiveComponent
{
	UCLASS_BODY(URaycastWallComponent, UPrimitiveComponent, VessaGUIInputTests)

public:
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		// The sphere radius is half the box's diagonal, 50 times the square root of 3 or about
		// 86.6, rounded up so that the sphere holds the corners. Rotation and scale of the
		// transform are ignored.
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector(50, 50, 50), 87.0);
	}
};

namespace
{
// Sets a console variable for one test and puts the old value back.
struct FScopedConsoleInt
{
	// The old value is read in the initializer list, before Set overwrites it. The destructor
	// restores it even when a failed ASSERT leaves the scope early.
	FScopedConsoleInt(TAutoConsoleVariable<int32>& InVariable, int32 Value) : Variable(InVariable), Saved(InVariable.GetValueOnGameThread())
	{
		Variable->Set(Value);
	}
	~FScopedConsoleInt() { Variable->Set(Saved); }
	TAutoConsoleVariable<int32>& Variable;
	int32 Saved;
};

// The hit widgets' names, "(world)" for world geometry.
TArray<FString> HitNames(const TArray<FVessaUIHitResult>& Hits)
{
	TArray<FString> Names;
	for (const FVessaUIHitResult& Hit : Hits)
	{
		Names.Add(Hit.GetWidget() ? Hit.GetWidget()->GetDisplayName() : TEXT("(world)"));
	}
	return Names;
}

// A widget with a rectangle visual, placed relative to its parent's centre.
UVessaWidget* Panel(FVessaInputTestWorld& W, const TCHAR* Name, UVessaWidget* Parent, double X, double Y, float Width, float Height)
{
	UVessaWidget* P = W.Widget(Name, Parent);
	P->SetAnchoredPosition(FVector2D(X, Y));
	P->SetWidth(Width);
	P->SetHeight(Height);
	// The visual is what a ray hits. Box in a later test is a widget without one from here, and it
	// is absent from the expected names.
	P->CreateNewVisual(UVessaVisualEmpty::StaticClass());
	return P;
}

// A 1920 x 1080 overlay canvas and the screen raycaster that serves it.
struct FScreenScene
{
	explicit FScreenScene(FVessaInputTestWorld& InW) : W(InW)
	{
		Root = W.Root(TEXT("Screen"));
		Canvas = Root->GetComponent<UVessaCanvas>();
		// The fixed size makes pixel positions independent of any real window, with the canvas
		// centre at pixel (960, 540). The update call below applies it to Root before the tests
		// place anything.
		Canvas->SetOverrideViewportSize(true, FIntPoint(1920, 1080));
		Canvas->UpdateCanvasSize();
		AActor* Host = W.World->SpawnActor<AActor>();
		Raycaster = NewObject<UVessaScreenSpaceRaycaster>(Host);
		Host->AddInstanceComponent(Raycaster);
		Raycaster->RegisterComponent();
		Raycaster->SetRootCanvas(Canvas);
		Data = NewObject<UVessaPointerEventData>(W.World);
	}
	TArray<FString> HitsAt(double X, double Y)
	{
		// X and Y are pixels with Y growing downward, while Panel places widgets with Y growing
		// upward.
		Data->PointerPosition = FVector(X, Y, 0);
		FVector Origin, Direction, End;
		// Hits keeps the results of the latest ray for tests that look beyond the names, so
		// anything needed later must be copied before the next call.
		Hits.Reset();
		Raycaster->Raycast(Data, Origin, Direction, End, Hits);
		return HitNames(Hits);
	}

	FVessaInputTestWorld& W;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UVessaScreenSpaceRaycaster* Raycaster = nullptr;
	UVessaPointerEventData* Data = nullptr;
	TArray<FVessaUIHitResult> Hits;
};
} // namespace

TEST(VessaScreenSpaceRaycaster, HitsFollowThePixelsAndTheDrawingOrder)
{
	FVessaInputTestWorld W;
	FScreenScene S(W);
	ASSERT_FLOAT_EQ(S.Root->GetWidth(), 1920.f);
	EXPECT_EQ(S.Canvas->GetViewRect(), FIntRect(0, 0, 1920, 1080));
	// B overlaps A's right part and is drawn after it.
	UVessaWidget* A = Panel(W, TEXT("A"), S.Root, 0, 0, 200, 100);
	Panel(W, TEXT("B"), S.Root, 100, 0, 200, 100);
	UVessaWidget* NotTarget = Panel(W, TEXT("NotTarget"), S.Root, -600, 300, 100, 100);
	// There are two separate ways out of hit testing: this flag on the visual, and the setting on
	// the widget below. The two panels are centred on pixels (360, 240) and (1560, 840), where
	// nothing else lies.
	NotTarget->GetVisual()->SetRaycastTarget(false);
	UVessaWidget* NotRaycastable = Panel(W, TEXT("NotRaycastable"), S.Root, 600, -300, 100, 100);
	NotRaycastable->SetRaycastable(EVessaWidgetRaycastableType::Disabled);

	// B spans canvas x 0 to 200, A -100 to 100.
	EXPECT_EQ(S.HitsAt(960 + 20, 540), (TArray<FString>{TEXT("B"), TEXT("A")}));
	ASSERT_EQ(S.Hits.Num(), 2);
	// Twenty pixels right of the centre are twenty canvas units into A.
	const FVector Expected = A->GetWorldTransform().TransformPosition(FVector(0, 20, 0));
	EXPECT_NEAR(S.Hits[1].Location.Y, Expected.Y, 1e-3);
	EXPECT_NEAR(S.Hits[1].Location.Z, Expected.Z, 1e-3);
	EXPECT_EQ(S.Hits[1].FaceIndex, -1);
	// Canvas Y points up: a pixel above the centre is a positive canvas offset.
	EXPECT_EQ(S.HitsAt(960 - 90, 540), TArray<FString>{TEXT("A")});
	// Pixel (1110, 500) is canvas (150, 40), inside B but past A's right edge at 100.
	EXPECT_EQ(S.HitsAt(960 + 150, 540 - 40), TArray<FString>{TEXT("B")});
	EXPECT_TRUE(S.HitsAt(960 - 600, 540 - 300).IsEmpty());
	EXPECT_TRUE(S.HitsAt(960 + 600, 540 + 300).IsEmpty());
	// Sixty pixels below the centre is canvas y -60, just past the lower edge of both panels at
	// -50.
	EXPECT_TRUE(S.HitsAt(960, 540 + 60).IsEmpty());
}

TEST(VessaScreenSpaceRaycaster, OutsideTheHalfOpenViewRectItOnlyFollowsThePointer)
{
	FVessaInputTestWorld W;
	FScreenScene S(W);
	// Covers the whole canvas.
	Panel(W, TEXT("Full"), S.Root, 0, 0, 1920, 1080);
	// The view rectangle includes its left and top edges but not its right and bottom ones: 1919
	// and 1079 are the last pixels inside, 1920 and 1080 are already outside. The panel covers the
	// whole canvas, so a missing hit can only come from this limit.
	const struct
	{
		double X, Y;
		bool bInside;
	} Cases[] = {{1, 1, true}, {1919, 1079, true}, {1920, 540, false}, {960, 1080, false}, {-1, 540, false}};
	for (const auto& Case : Cases)
	{
		// This is the origin left by the previous case. Neighbouring cases use different points,
		// so an unchanged origin would mean that no new ray was made.
		const FVector Before = S.Raycaster->GetRayOrigin();
		const TArray<FString> Names = S.HitsAt(Case.X, Case.Y);
		EXPECT_EQ(Names.Num(), Case.bInside ? 1 : 0) << Case.X << ", " << Case.Y;
		EXPECT_NE(S.Raycaster->GetRayOrigin(), Before) << "the ray follows the pointer at " << Case.X << ", " << Case.Y;
	}
	// Without a live canvas nothing happens at all.
	S.Raycaster->SetRootCanvas(nullptr);
	const FVector Before = S.Raycaster->GetRayOrigin();
	EXPECT_TRUE(S.HitsAt(100, 100).IsEmpty());
	// A point outside the rectangle still moves the ray, but without a canvas the ray of the last
	// case stays in place.
	EXPECT_EQ(S.Raycaster->GetRayOrigin(), Before);
}

TEST(VessaScreenSpaceRaycaster, ANestedCanvasWithAHigherSortOrderWinsOverLaterSiblings)
{
	FVessaInputTestWorld W;
	FScreenScene S(W);
	UVessaWidget* A = Panel(W, TEXT("A"), S.Root, 0, 0, 200, 100);
	UVessaWidget* Lifted = Panel(W, TEXT("Lifted"), A, 0, 0, 50, 50);
	Panel(W, TEXT("B"), S.Root, 0, 0, 200, 100);
	// Drawing goes parent, child, next sibling, so A, Lifted, B. The hits come in the reverse of
	// that.
	EXPECT_EQ(S.HitsAt(960, 540), (TArray<FString>{TEXT("B"), TEXT("Lifted"), TEXT("A")}));
	UVessaCanvas* Nested = Lifted->AddCanvasComponent();
	Nested->SetOverrideSorting(true);
	Nested->SetSortOrder(5);
	UVessaWidget::RegisterHierarchy(Lifted);
	// Sort order 5 lifts the nested canvas above the root canvas's widgets, so Lifted passes B,
	// while its parent A stays behind B.
	EXPECT_EQ(S.HitsAt(960, 540), (TArray<FString>{TEXT("Lifted"), TEXT("B"), TEXT("A")}));
}

TEST(VessaScreenSpaceRaycaster, ThePointerRaycastOfTheInputUserUsesIt)
{
	FVessaInputTestWorld W;
	FScreenScene S(W);
	Panel(W, TEXT("Button"), S.Root, 0, 0, 200, 100);
	// The raycaster is not called by the test here: the input user has to find it by itself for
	// the button to get any event. The button covers pixels 860 to 1060 by 490 to 590, so the last
	// move to (10, 10) leaves it.
	W.Move(960, 540);
	W.Frame();
	W.Press(960, 540);
	W.Frame();
	W.Release(960, 540);
	W.Frame();
	W.Move(10, 10);
	W.Frame();
	TArray<FString> ButtonEvents = W.TakeJournal().FilterByPredicate([](const FString& Entry) { return Entry.StartsWith(TEXT("Button:")); });
	EXPECT_EQ(ButtonEvents,
		(TArray<FString>{TEXT("Button:Enter"), TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click"), TEXT("Button:Exit")}));
}

TEST(VessaBaseRaycaster, CandidatesAreTheSameSeriallyAndInParallelAndOnlyRectanglesAreCulled)
{
	FVessaInputTestWorld W;
	FScreenScene S(W);
	// A grid of 2100 small rectangles; a few mesh-tested ones far from the ray.
	for (int32 I = 0; I < 2100; ++I)
	{
		// This gives 60 columns and 35 rows, spaced 30 apart with cells 20 wide. The gaps between
		// cells mean that a ray through one cell's centre crosses no other.
		UVessaWidget* Cell = Panel(W, *FString::Printf(TEXT("C%d"), I), S.Root, (I % 60) * 30 - 900, (I / 60) * 30 - 500, 20, 20);
		// Picks cells 7, 507, 1007, 1507 and 2007. A mesh-tested visual is not culled by its
		// widget's rectangle, so these must stay candidates wherever the ray goes.
		if (I % 500 == 7)
		{
			Cell->GetVisual()->SetRaycastType(EVessaVisualRaycastType::Mesh);
		}
	}
	// Along the canvas's forward axis through the first cell's centre.
	UVessaWidget* First = S.Canvas->GetVisualList()[0].Get()->GetWidget();
	const FVector Start = First->GetWorldLocation() - First->GetForwardVector() * 1000.0;
	const FVector End = First->GetWorldLocation() + First->GetForwardVector() * 1000.0;
	// The threshold holds for this one call and the loop counts are reset first, so a count
	// checked afterwards belongs to the latest gathering. Zero turns the parallel path off, and
	// 2048 is met by the 2100 visuals.
	const auto Gather = [&](int32 MinVisuals) {
		FScopedConsoleInt Scoped(CVarVessaUIParallelRaycastMinVisuals, MinVisuals);
		ResetParallelForNames();
		TArray<UVessaVisual*> Candidates;
		UVessaBaseRaycaster::GatherRaycastCandidates(S.Canvas, Start, End, Candidates);
		return Candidates;
	};
	const TArray<UVessaVisual*> Serial = Gather(0);
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_RaycastCandidates")), 0);
	const TArray<UVessaVisual*> Parallel = Gather(2048);
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_RaycastCandidates")), 1);
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_RaycastParentsOf")), 1);
	// The arrays are compared element by element, so the parallel path must also keep the order of
	// the visual list, not just find the same set.
	EXPECT_EQ(Serial, Parallel);
	// The cell the ray crosses and the five mesh-tested ones, in list order.
	TArray<FString> Names;
	for (UVessaVisual* Visual : Serial)
	{
		Names.Add(Visual->GetWidget()->GetDisplayName());
	}
	EXPECT_EQ(Names, (TArray<FString>{TEXT("C0"), TEXT("C7"), TEXT("C507"), TEXT("C1007"), TEXT("C1507"), TEXT("C2007")}));
	// Above the threshold but fewer visuals than it asks for: serial.
	Gather(2101);
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_RaycastCandidates")), 0);
}

// A raycaster keeps what it learnt about a canvas between rays; each change below must show in
// the very next ray. Every case rays once before the change (so there is something to keep)
// and once after, at a point where the change flips the answer.
TEST(VessaScreenSpaceRaycaster, EachRaySeesWhatChangedSinceTheLastOne)
{
	struct FCase
	{
		const TCHAR* Name;
		// Pixels right of the screen centre.
		double ProbeX;
		TArray<FString> Before;
		TArray<FString> After;
		// Runs between the second and the third ray. It gets the world and the scene as well,
		// since some changes create a widget or move one to the root.
		TFunction<void(FVessaInputTestWorld&, FScreenScene&, UVessaWidget* Target, UVessaWidget* Box)> Change;
		// What the scene starts with, before the first ray.
		TFunction<void(UVessaWidget* Target, UVessaWidget* Box)> Setup = nullptr;
	};
	const TArray<FString> None;
	const TArray<FString> JustTarget{TEXT("Target")};
	const TArray<FString> JustInner{TEXT("Inner")};
	// Target spans -50 to 50 around the centre and Inner 375 to 425, so a probe at 0, 40 or 45
	// starts on Target, one at 200 on nothing and one at 400 on Inner. A width of 20 reaches only
	// to 10 and misses the probe at 40; a width of 600, or a scale of 6, reaches to 300 and takes
	// in the one at 200.
	const FCase Cases[] = {
		{TEXT("moved away"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetAnchoredPosition(FVector2D(300, 300)); }},
		{TEXT("parent moved over it"), 0, JustTarget, {TEXT("Inner"), TEXT("Target")},
			[](auto&, auto&, UVessaWidget*, UVessaWidget* B) { B->SetAnchoredPosition(FVector2D(0, 0)); }},
		{TEXT("narrowed"), 40, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetWidth(20); }},
		{TEXT("widened"), 200, None, JustTarget, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetWidth(600); }},
		{TEXT("scaled up"), 200, None, JustTarget, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetRelativeScale(FVector(1, 6, 6)); }},
		{TEXT("scaled down"), 40, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetRelativeScale(FVector(1, 0.2, 0.2)); }},
		{TEXT("turned"), 45, JustTarget, None,
			[](auto&, auto&, UVessaWidget* T, UVessaWidget*) {
				// At 100 x 10 the panel would still cover the probe at 45. Only the quarter turn
				// makes it 10 wide on screen, so the case fails if the rotation goes unnoticed.
				T->SetWidth(100);
				T->SetHeight(10);
				T->SetRelativeRotation(FQuat(FVector(1, 0, 0), UE_HALF_PI));
			}},
		{TEXT("hidden"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetVisibility(EVessaWidgetVisibility::Hidden); }},
		{TEXT("shown again"), 0, None, JustTarget, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetVisibility(EVessaWidgetVisibility::Visible); },
			[](UVessaWidget* T, UVessaWidget*) { T->SetVisibility(EVessaWidgetVisibility::Hidden); }},
		{TEXT("parent made hit-test invisible"), 400, JustInner, None,
			[](auto&, auto&, UVessaWidget*, UVessaWidget* B) { B->SetVisibility(EVessaWidgetVisibility::HitTestInvisible); }},
		{TEXT("deactivated"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->SetWidgetActive(false); }},
		{TEXT("reparented away"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget* B) { T->SetParent(B); }},
		{TEXT("reparented into view"), 0, JustTarget, {TEXT("Inner"), TEXT("Target")},
			[](auto&, FScreenScene& S, UVessaWidget*, UVessaWidget* B) { B->GetChildren()[0]->SetParent(S.Root); }},
		{TEXT("no longer a raycast target"), 0, JustTarget, None,
			[](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->GetVisual()->SetRaycastTarget(false); }},
		{TEXT("a raycast target again"), 0, None, JustTarget, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->GetVisual()->SetRaycastTarget(true); },
			[](UVessaWidget* T, UVessaWidget*) { T->GetVisual()->SetRaycastTarget(false); }},
		{TEXT("no longer a raycast target, written by reflection"), 0, JustTarget, None,
			[](auto&, auto&, UVessaWidget* T, UVessaWidget*) {
				// The flag is written through the property found by name, not by a call to
				// SetRaycastTarget. The value goes in by address, so it needs a variable of its
				// own.
				const bool bOff = false;
				UVessaVisual* Visual = T->GetVisual();
				Visual->GetClass()->FindPropertyByName(TEXT("bRaycastTarget"))->SetValue_InContainer(Visual, &bOff);
			}},
		{TEXT("parent made not raycastable"), 400, JustInner, None,
			[](auto&, auto&, UVessaWidget*, UVessaWidget* B) { B->SetRaycastable(EVessaWidgetRaycastableType::Disabled); }},
		{TEXT("parent raycastable again"), 400, None, JustInner,
			[](auto&, auto&, UVessaWidget*, UVessaWidget* B) { B->SetRaycastable(EVessaWidgetRaycastableType::Inherit); },
			[](UVessaWidget*, UVessaWidget* B) { B->SetRaycastable(EVessaWidgetRaycastableType::Disabled); }},
		{TEXT("destroyed"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->DestroyWidget(); }},
		{TEXT("visual removed"), 0, JustTarget, None, [](auto&, auto&, UVessaWidget* T, UVessaWidget*) { T->RemoveVisual(); }},
		{TEXT("a new widget on top"), 0, JustTarget, {TEXT("Late"), TEXT("Target")},
			[](FVessaInputTestWorld& W, FScreenScene& S, UVessaWidget*, UVessaWidget*) { Panel(W, TEXT("Late"), S.Root, 0, 0, 10, 10); }},
	};
	for (const FCase& Case : Cases)
	{
		// Changes such as destroying the target are not undone, so a case gets a world of its own.
		FVessaInputTestWorld W;
		FScreenScene S(W);
		UVessaWidget* Target = Panel(W, TEXT("Target"), S.Root, 0, 0, 100, 100);
		UVessaWidget* Box = W.Widget(TEXT("Box"), S.Root);
		Box->SetAnchoredPosition(FVector2D(400, 0));
		Panel(W, TEXT("Inner"), Box, 0, 0, 50, 50);
		if (Case.Setup)
		{
			// Setup has to come before the first ray, so that what the raycaster keeps is the
			// state that Change then reverses.
			Case.Setup(Target, Box);
		}
		// A wrong answer before the change would make the case meaningless, so it ends the whole
		// test. A wrong answer after it is reported and the remaining cases still run.
		ASSERT_EQ(S.HitsAt(960 + Case.ProbeX, 540), Case.Before) << TCHAR_TO_UTF8(Case.Name);
		// A second ray with nothing changed answers from what the first kept.
		ASSERT_EQ(S.HitsAt(960 + Case.ProbeX, 540), Case.Before) << TCHAR_TO_UTF8(Case.Name);
		// No frame runs between the change and the ray below, so the raycaster cannot count on a
		// frame update to notice it.
		Case.Change(W, S, Target, Box);
		EXPECT_EQ(S.HitsAt(960 + Case.ProbeX, 540), Case.After) << TCHAR_TO_UTF8(Case.Name);
	}
}

// Only a rectangle is pruned by its widget's bounds; a visual that turns into another kind of
// target (by its setter or a reflected write) is a candidate for the next ray wherever it is.
TEST(VessaBaseRaycaster, AVisualThatStopsBeingARectangleIsACandidateForTheNextRay)
{
	// One round changes the type through the setter, the other through reflection, and both must
	// give the same candidates.
	for (const bool bReflected : {false, true})
	{
		FVessaInputTestWorld W;
		FScreenScene S(W);
		UVessaWidget* Near = Panel(W, TEXT("Near"), S.Root, 0, 0, 100, 100);
		UVessaWidget* Far = Panel(W, TEXT("Far"), S.Root, 600, 300, 100, 100);
		const FVector Start = Near->GetWorldLocation() - Near->GetForwardVector() * 1000.0;
		const FVector End = Near->GetWorldLocation() + Near->GetForwardVector() * 1000.0;
		const auto Gather = [&]() {
			TArray<UVessaVisual*> Candidates;
			UVessaBaseRaycaster::GatherRaycastCandidates(S.Canvas, Start, End, Candidates);
			return Candidates;
		};
		// This first gathering also gives the canvas something to keep about Far as a rectangle,
		// which the change below has to replace.
		ASSERT_EQ(Gather(), TArray<UVessaVisual*>{Near->GetVisual()});
		if (bReflected)
		{
			const EVessaVisualRaycastType Mesh = EVessaVisualRaycastType::Mesh;
			UVessaVisual* Visual = Far->GetVisual();
			Visual->GetClass()->FindPropertyByName(TEXT("RaycastType"))->SetValue_InContainer(Visual, &Mesh);
		}
		else
		{
			Far->GetVisual()->SetRaycastType(EVessaVisualRaycastType::Mesh);
		}
		// The ray passes nowhere near Far: a candidate is a visual that still needs its own test,
		// not one that was hit.
		EXPECT_EQ(Gather(), (TArray<UVessaVisual*>{Near->GetVisual(), Far->GetVisual()})) << bReflected;
		// Going back to a rectangle must prune Far again, also when the mesh type had been written
		// by reflection.
		Far->GetVisual()->SetRaycastType(EVessaVisualRaycastType::Rect);
		EXPECT_EQ(Gather(), TArray<UVessaVisual*>{Near->GetVisual()}) << bReflected;
	}
}

namespace
{
// Player 0 looks along +X from the origin through a 1920 x 1080 viewport; world canvases stand
// across its view.
struct FWorldScene
{
	explicit FWorldScene(FVessaInputTestWorld& InW) : W(InW)
	{
		Viewport = NewObject<UGameViewportClient>(W.GameInstance);
		Viewport->SetViewportSize(FIntPoint(1920, 1080));
		// The player's viewport is needed to make a ray; a later test clears it to see the ray
		// fail.
		W.GameInstance->GetLocalPlayerByIndex(0)->ViewportClient = Viewport;
		AActor* Host = W.World->SpawnActor<AActor>();
		Raycaster = NewObject<UVessaWorldSpaceRaycaster>(Host);
		Host->AddInstanceComponent(Raycaster);
		Raycaster->RegisterComponent();
		// With the screen centre as source the ray runs along the view axis, so Trace needs no
		// pointer position unless a test switches to the mouse.
		Raycaster->SetPointerSource(EVessaWorldPointerSource::ScreenCenter);
		Data = NewObject<UVessaPointerEventData>(W.World);
	}
	// A world canvas of 100 x 100 whose plane crosses the view axis at X.
	UVessaWidget* Board(const TCHAR* Name, double X, uint8 Channel = 0)
	{
		UVessaWidget* Root = W.Widget(Name);
		UVessaCanvas* Canvas = Root->AddCanvasComponent();
		Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
		// Channel 0 is the one the raycaster accepts as this scene sets it up. A board on another
		// channel is left out of its results.
		Canvas->SetTraceChannel(Channel);
		Root->SetWidth(100);
		Root->SetHeight(100);
		Root->CreateNewVisual(UVessaVisualEmpty::StaticClass());
		UVessaWidget::RegisterHierarchy(Root);
		Root->SetWorldLocation(FVector(X, 0, 0));
		return Root;
	}
	TArray<FString> Trace()
	{
		FVector Origin, Direction, End;
		Hits.Reset();
		Raycaster->Raycast(Data, Origin, Direction, End, Hits);
		return HitNames(Hits);
	}
	// X is the centre of the box, so the face towards the player lies 50 units nearer.
	URaycastWallComponent* Wall(double X)
	{
		AActor* Owner = W.World->SpawnActor<AActor>();
		URaycastWallComponent* C = NewObject<URaycastWallComponent>(Owner);
		Owner->AddInstanceComponent(C);
		Owner->SetRootComponent(C);
		C->RegisterComponent();
		C->SetWorldLocation(FVector(X, 0, 0));
		C->SetCollisionEnabled(true);
		return C;
	}

	FVessaInputTestWorld& W;
	UGameViewportClient* Viewport = nullptr;
	UVessaWorldSpaceRaycaster* Raycaster = nullptr;
	UVessaPointerEventData* Data = nullptr;
	TArray<FVessaUIHitResult> Hits;
};
} // namespace

TEST(VessaWorldSpaceRaycaster, HitsAreTheSameSeriallyAndInParallelAndComeNearestFirst)
{
	// The default threshold is 32 canvases: 31 stays just below it, 32 meets it and 40 is above.
	// Zero checks that a world without canvases gives an empty result on both paths.
	for (const int32 Count : {0, 31, 32, 40})
	{
		FVessaInputTestWorld W;
		FWorldScene S(W);
		S.Raycaster->SetOccludeByWorld(false);
		TArray<FString> Expected;
		// Registered farthest first: the result is sorted by distance, not by canvas order.
		for (int32 I = Count - 1; I >= 0; --I)
		{
			S.Board(*FString::Printf(TEXT("Board%d"), I), 500 + 10 * I);
		}
		for (int32 I = 0; I < Count; ++I)
		{
			Expected.Add(FString::Printf(TEXT("Board%d"), I));
		}
		TArray<FString> Serial;
		{
			// The inner block ends before the second trace, so that one runs with the variable's
			// own value again.
			FScopedConsoleInt Scoped(CVarVessaUIParallelRaycastMinCanvases, 0);
			ResetParallelForNames();
			Serial = S.Trace();
			EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_TracedCanvases")), 0);
			EXPECT_FALSE(S.Raycaster->LastRaycastWasParallel());
		}
		ResetParallelForNames();
		const TArray<FString> Default = S.Trace();
		EXPECT_EQ(S.Raycaster->LastRaycastWasParallel(), Count >= 32) << Count;
		EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_TracedCanvases")), Count >= 32 ? 1 : 0) << Count;
		EXPECT_EQ(Serial, Expected) << Count;
		EXPECT_EQ(Default, Expected) << Count;
		if (Count > 0)
		{
			// The ray starts on the near plane, 10 units out.
			EXPECT_NEAR(S.Hits[0].Distance, 490.f, 1e-3);
		}
	}
}

TEST(VessaWorldSpaceRaycaster, ParallelGatheringNeedsEnoughAcceptedCanvases)
{
	FVessaInputTestWorld W;
	FWorldScene S(W);
	// 32 registered canvases, 31 of them on the raycaster's channel: acceptance may be parallel,
	// the gathering is not.
	for (int32 I = 0; I < 31; ++I)
	{
		S.Board(*FString::Printf(TEXT("Board%d"), I), 500 + 10 * I);
	}
	// At 400 this board is nearer than all the others, so it would be the first hit if its channel
	// were accepted.
	S.Board(TEXT("OtherChannel"), 400, 1);
	ResetParallelForNames();
	const TArray<FString> Names = S.Trace();
	// The first loop counts the 32 registered canvases and so reaches the threshold. The second
	// counts only the 31 accepted ones and stays serial.
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_TracedCanvases")), 1);
	EXPECT_EQ(GetParallelForNameCount(TEXT("VessaUI_GatherRaycastCandidates")), 0);
	EXPECT_EQ(Names.Num(), 31);
	EXPECT_FALSE(Names.Contains(TEXT("OtherChannel")));
}

TEST(VessaWorldSpaceRaycaster, WorldGeometryTakesItsPlaceByDistanceLastOnTiesAndHidesWhatLiesBehind)
{
	FVessaInputTestWorld W;
	FWorldScene S(W);
	S.Board(TEXT("Far"), 800);
	S.Board(TEXT("Near"), 300);
	S.Board(TEXT("AtWall"), 500);
	// Its front face is at X = 500.
	URaycastWallComponent* Wall = S.Wall(550);
	// AtWall and the wall's front face are both at 500, and on such a tie the widget comes first.
	// Far at 800 lies behind the wall and is dropped.
	EXPECT_EQ(S.Trace(), (TArray<FString>{TEXT("Near"), TEXT("AtWall"), TEXT("(world)")}));
	// This is a copy, because the next Trace clears Hits while the hit is still needed to look up
	// its component.
	const FVessaUIHitResult WorldHit = S.Hits[2];
	EXPECT_EQ(S.Raycaster->FindWorldHitComponent(WorldHit), Wall);
	EXPECT_EQ(WorldHit.FaceIndex, -1);

	// Without occlusion no trace runs, and the remembered world hit stays as it was.
	S.Raycaster->SetOccludeByWorld(false);
	// With nothing to hide it, Far is back and the world entry is gone.
	EXPECT_EQ(S.Trace(), (TArray<FString>{TEXT("Near"), TEXT("AtWall"), TEXT("Far")}));
	EXPECT_EQ(S.Raycaster->FindWorldHitComponent(WorldHit), Wall);

	// The world is traced even without canvases on the channel.
	S.Raycaster->SetOccludeByWorld(true);
	S.Raycaster->SetTraceChannel(3);
	// No board is on channel 3, so the wall is the only thing left to hit.
	EXPECT_EQ(S.Trace(), TArray<FString>{TEXT("(world)")});
}

TEST(VessaWorldSpaceRaycaster, TheMouseRayGoesThroughThePointerAndNeedsAPlayerView)
{
	FVessaInputTestWorld W;
	FWorldScene S(W);
	S.Raycaster->SetOccludeByWorld(false);
	S.Raycaster->SetPointerSource(EVessaWorldPointerSource::Mouse);
	UVessaWidget* Board = S.Board(TEXT("Board"), 500);
	// 90 degrees across 1920 pixels: at 500 units the board's 100 units span 192 pixels.
	S.Data->PointerPosition = FVector(960 + 90, 540 - 90, 0);
	EXPECT_EQ(S.Trace(), TArray<FString>{TEXT("Board")});
	// Half of the 192 pixels is 96, so an offset of 90 still hits on both axes and 100 passes the
	// right edge.
	S.Data->PointerPosition = FVector(960 + 100, 540, 0);
	EXPECT_TRUE(S.Trace().IsEmpty());
	// A pointer right of the centre bends the ray towards positive Y.
	EXPECT_GT(S.Raycaster->GetRayDirection().Y, 0.0);
	(void)Board;

	// Without the player's viewport no ray is made.
	W.GameInstance->GetLocalPlayerByIndex(0)->ViewportClient = nullptr;
	S.Data->PointerPosition = FVector(960, 540, 0);
	const FVector Before = S.Raycaster->GetRayDirection();
	EXPECT_TRUE(S.Trace().IsEmpty());
	// The failed attempt leaves the direction of the last ray that was made.
	EXPECT_EQ(S.Raycaster->GetRayDirection(), Before);
}

TEST(VessaWorldSpaceRaycaster, DragAndClickDistancesFollowThePointerSource)
{
	FVessaInputTestWorld W;
	FWorldScene S(W);
	UVessaPointerEventData* D = S.Data;
	S.Raycaster->SetPointerSource(EVessaWorldPointerSource::Mouse);
	D->PressPointerPosition = FVector(100, 100, 0);
	D->PointerPosition = FVector(105, 100, 0);
	// The limit is 5 and must be exceeded: a move of exactly 5 pixels is no drag yet, one of 5.01
	// is.
	EXPECT_FALSE(S.Raycaster->ShouldStartDrag(D));
	D->PointerPosition = FVector(105.01, 100, 0);
	EXPECT_TRUE(S.Raycaster->ShouldStartDrag(D));
	D->LastClickPressPointerPosition = FVector(100, 95, 0);
	// This compares the press at (100, 100) with the last click's press at (100, 95). They are
	// exactly 5 apart, which still counts as within.
	EXPECT_TRUE(S.Raycaster->IsPointerWithinDragThreshold(D));
	// Null event data is allowed and gives the quiet answers: no drag starts, and the pointer
	// counts as within the threshold.
	EXPECT_FALSE(S.Raycaster->ShouldStartDrag(nullptr));
	EXPECT_TRUE(S.Raycaster->IsPointerWithinDragThreshold(nullptr));

	S.Raycaster->SetPointerSource(EVessaWorldPointerSource::ScreenCenter);
	D->PressWorldPoint = FVector(0, 0, 0);
	D->LastClickPressWorldPoint = FVector(0, 6, 0);
	// The screen positions set above are still 5 apart, so the refusal comes from the world
	// points, which are 6 apart. With this source the distance is measured in world units.
	EXPECT_FALSE(S.Raycaster->IsPointerWithinDragThreshold(D));
	D->LastClickPressWorldPoint = FVector(0, 5, 0);
	EXPECT_TRUE(S.Raycaster->IsPointerWithinDragThreshold(D));
}

TEST(VessaWorldSpaceRaycaster, TheServicesMakeOneForWorldSpaceUI)
{
	FVessaInputTestWorld W;
	W.Subsystem->EnsureEventSystemForUser(0, true);
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(W.World);
	int32 WorldRaycasters = 0;
	for (const TWeakObjectPtr<UVessaBaseRaycaster>& Weak : Manager->GetAllRaycasterArray())
	{
		// A weak pointer whose object is gone gives null, which the cast turns into a count of
		// zero.
		WorldRaycasters += Cast<UVessaWorldSpaceRaycaster>(Weak.Get()) ? 1 : 0;
	}
	EXPECT_EQ(WorldRaycasters, 1);
	// A second request finds it.
	W.Subsystem->EnsureEventSystemForUser(0, true);
	// The total covers every kind of raycaster, the one counted above among them. A request that
	// made another instead of finding it would raise the number to three.
	EXPECT_EQ(Manager->GetAllRaycasterArray().Num(), 2);
}
