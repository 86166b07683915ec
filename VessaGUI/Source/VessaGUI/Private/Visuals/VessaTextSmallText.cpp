/*
 * Decides whether a text can be drawn from glyph coverage that sits exactly on device pixels, and
 * renews that decision after moves. UpdateSmallTextState runs the eligibility tests, then measures
 * the scale and offset that take local units to pixels. A text that moves joins a still watch, and
 * a text under a render-layer root is listed with that root; both lists live in a static registry
 * keyed by UI manager. The manager's post-behaviour tick ages the watched texts and rebuilds
 * settled ones within a per-frame budget. Texts store their own list index, so list and text have
 * to change together.
 */
#include "Visuals/VessaText.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaSmallTextSettings.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/TextureRenderTarget2D.h"
#include "UObject/UObjectIterator.h"
#include "VessaUIStats.h"
#include "Core/VessaMeshModifierBase.h"

#include <cmath>
#include <limits>

// Texts waiting to hold still, and texts placed under render-layer roots, per UI manager. An
// entry lives only while it holds a text, so a world without small text costs nothing per frame.
struct FVessaTextSmallTextRegistry
{
	// Still holds texts that may need a rebuild when the root's own pixel placement changes.
	// Moving holds texts that wait for the root to settle, and the tick drains it.
	struct FLayerEntry
	{
		// False when the last measurement of the root failed; RootPlacement is then not used for
		// comparison.
		bool bRootAligned = false;
		UVessaText::FSmallTextPlacement RootPlacement;
		TArray<TWeakObjectPtr<UVessaText>> Still;
		TArray<TWeakObjectPtr<UVessaText>> Moving;
	};
	struct FWorldEntry
	{
		TArray<TWeakObjectPtr<UVessaText>> StillWatch;
		TMap<TWeakObjectPtr<UVessaWidget>, FLayerEntry> Layers;
		FDelegateHandle TickHandle;
		bool IsEmpty() const { return StillWatch.Num() == 0 && Layers.Num() == 0; }
	};

	static TMap<TWeakObjectPtr<UVessaUIManagerWorldSubsystem>, FWorldEntry>& Worlds()
	{
		static TMap<TWeakObjectPtr<UVessaUIManagerWorldSubsystem>, FWorldEntry> Map;
		return Map;
	}
	// Roots with still texts under them: the flag the canvas asks before telling texts of a move.
	static TSet<TWeakObjectPtr<UVessaWidget>>& FlaggedRoots()
	{
		static TSet<TWeakObjectPtr<UVessaWidget>> Set;
		return Set;
	}

	// The reference points into the map's storage, so don't keep it across a call that adds or
	// drops a world.
	static FWorldEntry& FindOrAddWorld(UVessaUIManagerWorldSubsystem* Manager)
	{
		FWorldEntry& Entry = Worlds().FindOrAdd(Manager);
		BindTick(Manager, Entry);
		return Entry;
	}
	static void BindTick(UVessaUIManagerWorldSubsystem* Manager, FWorldEntry& Entry)
	{
		// A valid handle marks an entry that is already bound, so repeated calls leave one tick
		// binding per manager.
		if (!Entry.TickHandle.IsValid() && IsValid(Manager))
		{
			const TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Weak(Manager);
			Entry.TickHandle = Manager->OnPostBehaviourTick.AddLambda([Weak] { UVessaText::ProcessStillWatch(Weak); });
		}
	}
	// Unbinds the tick before the handle is lost with the entry. Entry and layer pointers a caller
	// still holds may dangle after this call.
	static void DropWorldIfEmpty(const TWeakObjectPtr<UVessaUIManagerWorldSubsystem>& Key)
	{
		FWorldEntry* Entry = Worlds().Find(Key);
		if (!Entry || !Entry->IsEmpty())
		{
			return;
		}
		if (UVessaUIManagerWorldSubsystem* Manager = Key.Get())
		{
			Manager->OnPostBehaviourTick.Remove(Entry->TickHandle);
		}
		Worlds().Remove(Key);
	}
	// Swap removal; the text moved into the hole learns its new index.
	static void RemoveAt(TArray<TWeakObjectPtr<UVessaText>>& List, int32 Index, bool bStillWatch)
	{
		if (!List.IsValidIndex(Index))
		{
			return;
		}
		// With five texts, removing index 1 puts the text from index 4 there. If the last one was
		// removed, nothing moved and the check below fails.
		List.RemoveAtSwap(Index);
		if (List.IsValidIndex(Index))
		{
			if (UVessaText* Moved = List[Index].Get())
			{
				(bStillWatch ? Moved->StillWatchIndex : Moved->SmallTextLayerIndex) = Index;
			}
		}
	}
};

namespace
{
using FVessaTextSmallTextPlacement = UVessaText::FSmallTextPlacement;
// Frames without movement before a text, or the layer it sits on, counts as still.
constexpr int32 VessaTextSmallText_StillFramesNeeded = 3;
// Bounds the parent walk in UpdateSmallTextState, so it ends even if the parent chain is extremely
// deep or loops.
constexpr int32 VessaTextSmallText_MaxAncestorWalk = 1024;

bool VessaTextSmallText_SameScale(float A, float B)
{
	// The tolerance is relative: around a scale of 2, a difference of up to 0.00002 passes. Two
	// zeros match because the comparison includes equality.
	return FMath::Abs(A - B) <= 1e-5f * FMath::Max(FMath::Abs(A), FMath::Abs(B));
}

bool VessaTextSmallText_WholePixelApart(float A, float B)
{
	// 10.25 and 13.25 pass because they are 3 pixels apart; 10.25 and 13.5 do not. A whole-pixel
	// shift keeps glyph edges at the same position within a pixel, so finished coverage still
	// fits.
	const double D = double(A) - double(B);
	return FMath::Abs(D - std::round(D)) <= 1.0 / 256.0;
}

bool VessaTextSmallText_SamePlacement(const FVessaTextSmallTextPlacement& A, const FVessaTextSmallTextPlacement& B)
{
	return VessaTextSmallText_SameScale(A.Scale, B.Scale) && VessaTextSmallText_WholePixelApart(A.Offset.X, B.Offset.X)
		&& VessaTextSmallText_WholePixelApart(A.Offset.Y, B.Offset.Y);
}

int32 VessaTextSmallText_MoveMode()
{
	// Mode 0 repaints at once if the placement changed, 1 keeps the old coverage until the text
	// holds still, and 2 repaints at once without coverage and restores it later. Values outside
	// the range are clamped.
	return FMath::Clamp(CVarVessaGUITextSmallTextOnMove.GetValueOnGameThread(), 0, 2);
}

bool VessaTextSmallText_LayerMovedRecently(const UVessaWidget* Root)
{
	// A root placed in frame 100 counts as moved in frames 100, 101 and 102, and as settled from
	// 103. A missing root never counts as moved.
	return Root && GFrameCounter - Root->GetLastLayerPlacementFrame() < uint64(VessaTextSmallText_StillFramesNeeded);
}

void VessaTextSmallText_Count(EVessaUIStatCounter Counter)
{
	FVessaUIStats::AddCounter(Counter, 1);
}
} // namespace

// Pixel mapping ---------------------------------------------------------------------------

EVessaTextSmallTextState UVessaText::MeasurePixelMapping(UVessaWidget* Widget, FSmallTextPlacement& Out)
{
	// Out is written only just before the Coverage return, so test the returned state before
	// comparing the placement.
	UVessaCanvas* Root = Widget ? Widget->GetRootCanvas() : nullptr;
	UVessaWidget* RootWidget = IsValid(Root) ? Root->GetWidget() : nullptr;
	if (!RootWidget)
	{
		return EVessaTextSmallTextState::NoCanvas;
	}
	if (Widget->NeedsRenderMatrix())
	{
		return EVessaTextSmallTextState::NotPixelAligned;
	}
	// Widget space: X is depth, Y across, Z up.
	const FTransform LocalToRoot = Widget->GetWorldTransform() * RootWidget->GetWorldTransform().Inverse();
	// Taken without scale, so the absolute X component is the cosine of the tilt. That ignores
	// which way the normal faces; a flipped Y or Z axis is refused by the sign tests on Sy and Sz.
	const FVector Normal = LocalToRoot.TransformVectorNoScale(FVector(1, 0, 0));
	const FVector AxisY = LocalToRoot.TransformVector(FVector(0, 1, 0));
	const FVector AxisZ = LocalToRoot.TransformVector(FVector(0, 0, 1));
	const double Threshold = FMath::Max(double(VessaUISettings::GetAutoBatchThreshold()), 0.0);
	const double TiltDegrees = FMath::RadiansToDegrees(std::acos(FMath::Clamp(FMath::Abs(Normal.X), 0.0, 1.0)));
	const double Sy = AxisY.Y;
	const double Sz = AxisZ.Z;
	// The mean axis scale times the sine of the threshold: at scale 2 and 1 degree, about 0.035.
	// Larger off-axis parts mean rotation or shear, and a larger gap between Sy and Sz means
	// uneven scaling.
	const double Tolerance = FMath::Abs((Sy + Sz) * 0.5) * std::sin(FMath::DegreesToRadians(Threshold));
	if (TiltDegrees > Threshold || Sy <= 0.0 || Sz <= 0.0 || FMath::Abs(AxisY.Z) > Tolerance || FMath::Abs(AxisZ.Y) > Tolerance
		|| FMath::Abs(Sy - Sz) > Tolerance)
	{
		return EVessaTextSmallTextState::NotPixelAligned;
	}

	FVector2f TargetSize(0.f, 0.f);
	const bool bRenderTarget = Root->GetActualRenderMode() == EVessaRenderMode::RenderTarget;
	if (bRenderTarget)
	{
		UTextureRenderTarget2D* Target = Root->GetActualRenderTarget();
		// The texture's own size counts unless the target is fitted to the canvas or does not
		// exist. In those cases the size is worked out from the canvas rect and the resolution
		// scale.
		if (IsValid(Target) && Root->GetRenderTargetSizeMode() != EVessaCanvasRenderTargetSizeMode::RenderTargetFitToCanvas)
		{
			TargetSize = FVector2f(float(Target->SizeX), float(Target->SizeY));
		}
		else
		{
			const float R = Root->GetRenderTargetResolutionScale();
			TargetSize = FVector2f(RootWidget->GetWidth() * R, RootWidget->GetHeight() * R);
		}
	}
	else
	{
		const FIntPoint Viewport = Root->GetViewportSize();
		TargetSize = FVector2f(float(Viewport.X), float(Viewport.Y));
	}
	if (TargetSize.X < 1.f || TargetSize.Y < 1.f)
	{
		return EVessaTextSmallTextState::NoCanvas;
	}

	// Through the camera the canvas is drawn with: a text off the canvas plane in depth lands on
	// the grid at its own scale, not at the canvas's.
	const FMatrix ViewProjection = Root->GetViewProjectionMatrix();
	const FTransform LocalToWorld = Widget->GetWorldTransform();
	bool bDivisorTooSmall = false;
	auto ToPixels = [&](double U, double V) {
		const FVector4 C = ViewProjection.TransformPosition(LocalToWorld.TransformPosition(FVector(0, U, V)));
		// Written as a negated comparison so that NaN is refused along with zero and negative W.
		// The lambda can't leave the outer method, so it raises a flag that is tested after the
		// projections.
		if (!(C.W > 1e-8))
		{
			bDivisorTooSmall = true;
			return FVector2D(0.0, 0.0);
		}
		// Device pixels from the target's lower left, y up like the text's own space.
		return FVector2D((C.X / C.W * 0.5 + 0.5) * TargetSize.X, (C.Y / C.W * 0.5 + 0.5) * TargetSize.Y);
	};
	const double Left = Widget->GetLocalSpaceLeft();
	const double Right = Widget->GetLocalSpaceRight();
	const double Bottom = Widget->GetLocalSpaceBottom();
	const double Top = Widget->GetLocalSpaceTop();
	const FVector2D Origin = ToPixels(0, 0);
	const FVector2D Lb = ToPixels(Left, Bottom);
	const FVector2D Rt = ToPixels(Right, Top);
	const double ProjectedWidth = Rt.X - Lb.X;
	const double ProjectedHeight = Rt.Y - Lb.Y;
	// A rect without width or height projects to no extent and leaves here, before the divisions
	// by Right - Left and Top - Bottom.
	if (bDivisorTooSmall || ProjectedWidth <= 0.0001 || ProjectedHeight <= 0.0001)
	{
		return EVessaTextSmallTextState::NotPixelAligned;
	}
	// Device pixels per local unit, averaged over both axes: a 100 by 20 rect that covers 150 by
	// 30 pixels gives 1.5.
	const double Scale = 0.5 * (ProjectedWidth / (Right - Left) + ProjectedHeight / (Top - Bottom));
	// A tilt within the threshold, or perspective across a long text, can still put the far edge
	// off the grid.
	const double ExtentU = FMath::Max(FMath::Abs(Left), FMath::Abs(Right));
	const double ExtentV = FMath::Max(FMath::Abs(Bottom), FMath::Abs(Top));
	// Projects the corners of a box mirrored about the local origin and compares them with plain
	// scale plus offset. At scale 1.5 a corner 400 units out should land 600 pixels from the
	// origin; 600.2 is more than an eighth of a pixel off and refuses the text.
	for (const FVector2D& Corner : {FVector2D(ExtentU, ExtentV), FVector2D(-ExtentU, ExtentV), FVector2D(ExtentU, -ExtentV), FVector2D(-ExtentU, -ExtentV)})
	{
		const FVector2D Mapped = ToPixels(Corner.X, Corner.Y);
		const FVector2D Pure = Origin + Corner * Scale;
		if (bDivisorTooSmall || FMath::Abs(Mapped.X - Pure.X) > 0.125 || FMath::Abs(Mapped.Y - Pure.Y) > 0.125)
		{
			return EVessaTextSmallTextState::NotPixelAligned;
		}
	}
	Out.Scale = float(Scale);
	Out.Offset = FVector2f(float(Origin.X), float(Origin.Y));
	Out.bToRenderTarget = bRenderTarget;
	return EVessaTextSmallTextState::Coverage;
}

UVessaWidget* UVessaText::FindSmallTextLayerRoot() const
{
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetRenderLayerRoot() : nullptr;
}

EVessaTextSmallTextState UVessaText::MeasureWithLayerTest(FSmallTextPlacement& Out)
{
	VessaTextSmallText_Count(EVessaUIStatCounter::SmallTextPlacements);
	// While the root is still moving a measurement would soon be stale, so none is taken and Out
	// stays untouched.
	if (VessaTextSmallText_LayerMovedRecently(FindSmallTextLayerRoot()))
	{
		return EVessaTextSmallTextState::LayerMoving;
	}
	return MeasurePixelMapping(GetWidget(), Out);
}

bool UVessaText::IsSamePlacement(const FSmallTextPlacement& P) const
{
	FSmallTextPlacement Stored;
	Stored.Scale = SmallTextPixelScale;
	Stored.Offset = SmallTextPixelOffset;
	return VessaTextSmallText_SamePlacement(P, Stored);
}

// The state --------------------------------------------------------------------------------

void UVessaText::UpdateSmallTextState()
{
	CoverageFacesDrawn = 0;
	CoverageGlyphsPending = 0;
	// Kept because SmallTextState is overwritten below, while the scale test near the end asks
	// whether the text was in coverage before this call.
	const EVessaTextSmallTextState Previous = SmallTextState;
	// Ends the decision without coverage and cancels a pending repaint. LayerMoving goes to the
	// root's Moving list. NotPixelAligned goes to Still, since a later root move can bring the
	// text onto the grid. Other reasons are not tracked under the root.
	auto Settle = [this](EVessaTextSmallTextState State) {
		SmallTextState = State;
		bCoveragePending = false;
		LeaveStillWatch();
		if (State == EVessaTextSmallTextState::LayerMoving || State == EVessaTextSmallTextState::NotPixelAligned)
		{
			RegisterUnderLayerRoot(FindSmallTextLayerRoot(), State == EVessaTextSmallTextState::LayerMoving);
		}
		else
		{
			LeaveLayerRegistration();
		}
	};
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	UVessaCanvas* Root = Canvas ? Canvas->GetRootCanvas() : nullptr;
	if (!Canvas || !IsValid(Root) || !Root->GetWidget())
	{
		return Settle(EVessaTextSmallTextState::NoCanvas);
	}
	const EVessaRenderMode Mode = Root->GetActualRenderMode();
	if (Mode == EVessaRenderMode::ScreenSpaceOverlay)
	{
		if (!Root->IsInGameWorld()) return Settle(EVessaTextSmallTextState::CanvasModeUnsupported);
		if (Root->GetScreenSpaceRenderScale() < 1.f) return Settle(EVessaTextSmallTextState::ScreenScaleBelowOne);
	}
	else if (Mode != EVessaRenderMode::RenderTarget)
	{
		return Settle(EVessaTextSmallTextState::CanvasModeUnsupported);
	}

	// The order of the tests decides which reason is recorded: with the raster off and an
	// unsupported font, the state is RasterOff. They also come before the projection, which is
	// needed only if they all pass.
	if (SmallTextRaster == EVessaTextSmallTextRaster::Off) return Settle(EVessaTextSmallTextState::RasterOff);
	if (!IsValid(Font) || !Font->UsesSmallTextCoverage()) return Settle(EVessaTextSmallTextState::FontUnsupported);
	if (!IsMaterialCoverageCapable())
	{
		return Settle(IsValid(OverrideMaterial) ? EVessaTextSmallTextState::OverrideMaterialUnsupported : EVessaTextSmallTextState::MaterialUnsupported);
	}
	if (FMath::Abs(TextStyle.FaceSoftness) > 1e-8f || FMath::Abs(TextStyle.FaceDilate) > 1e-8f)
	{
		return Settle(EVessaTextSmallTextState::SoftOrDilatedFace);
	}
	if (TextStyle.HasEffects() && GetDefault<UVessaGUISettings>()->SmallTextEffectFace == EVessaSmallTextEffectFace::Field)
	{
		return Settle(EVessaTextSmallTextState::EffectsNeedField);
	}
	int32 Walked = 0;
	// Starts at the text's own widget. The nearest one set to Disabled or SnapToPixel decides;
	// other values defer to the parent, and reaching the top without either allows coverage.
	for (const UVessaWidget* W = Widget; W && Walked < VessaTextSmallText_MaxAncestorWalk; W = W->GetParent(), ++Walked)
	{
		if (W->GetPixelSnapping() == EWidgetPixelSnapping::Disabled) return Settle(EVessaTextSmallTextState::PixelSnappingDisabled);
		if (W->GetPixelSnapping() == EWidgetPixelSnapping::SnapToPixel) break;
	}
	for (const TWeakObjectPtr<UVessaMeshModifierBase>& Weak : GetMeshModifiers())
	{
		const UVessaMeshModifierBase* Modifier = Weak.Get();
		if (!IsValid(Modifier) || !Modifier->GetEnable()) continue;
		bool bTriangles = false, bPositions = false, bUVs = false, bColors = false;
		Modifier->GetModifiedChannels(bTriangles, bPositions, bUVs, bColors);
		// Changed positions or UVs would pull the glyph quads off the pixels their coverage was
		// made for. Modifiers that touch only triangles or colors are accepted.
		if (bPositions || bUVs) return Settle(EVessaTextSmallTextState::ModifiedGeometry);
	}

	VessaTextSmallText_Count(EVessaUIStatCounter::SmallTextPlacements);
	UVessaWidget* LayerRoot = FindSmallTextLayerRoot();
	if (VessaTextSmallText_LayerMovedRecently(LayerRoot))
	{
		return Settle(EVessaTextSmallTextState::LayerMoving);
	}
	FSmallTextPlacement Placement;
	const EVessaTextSmallTextState Mapping = MeasurePixelMapping(Widget, Placement);
	if (Mapping != EVessaTextSmallTextState::Coverage)
	{
		return Settle(Mapping);
	}
	// The first measurement counts as already still, so a new text gets coverage without a wait.
	// Clearing bScaleKnown elsewhere is how a rebuild skips the wait.
	if (!bScaleKnown)
	{
		bScaleKnown = true;
		StillFrames = VessaTextSmallText_StillFramesNeeded;
		LastMeasuredScale = Placement.Scale;
	}
	else if (!VessaTextSmallText_SameScale(Placement.Scale, LastMeasuredScale))
	{
		// A new scale starts the wait over, so a text that is being zoomed does not settle on a
		// raster size at each step.
		StillFrames = 0;
		LastMeasuredScale = Placement.Scale;
	}
	// This is the placement that IsSamePlacement later compares a moved text against.
	SmallTextPixelOffset = Placement.Offset;
	bSmallTextToRenderTarget = Placement.bToRenderTarget;
	SmallTextPixelScale = Placement.Scale;

	// The glyphs the builder could draw from coverage, sizes aside: a text is too large only when
	// even its smallest such glyph is.
	MinGlyphScale = std::numeric_limits<float>::max();
	const FVessaTextLayoutResult& Laid = Layout.GetResult();
	for (const FVessaTextDisplayGlyph& G : Laid.Glyphs)
	{
		const float Size = Laid.FontSizeOf(G);
		// If no glyph qualifies, as in an empty text, the minimum stays at the float maximum and
		// the size test below settles the text as TooLarge.
		if (G.Kind == 0 && G.bMetricsFinal && G.bVisible && Laid.MetricsOf(G).bColor == 0 && Size > 0.f)
		{
			MinGlyphScale = FMath::Min(MinGlyphScale, Size);
		}
	}
	// Takes the text out of coverage until the still watch rechecks it. It gives up its place
	// under the layer root meanwhile, and gets one again when its state is next decided.
	auto Watch = [this] {
		SmallTextState = EVessaTextSmallTextState::Moving;
		JoinStillWatch();
		LeaveLayerRegistration();
	};
	// Glyph sizes 12 and 30 at scale 1.5 give 18 and 45 pixels. With a limit of 24 the text stays
	// eligible, because only the smallest counts.
	if (MinGlyphScale * Placement.Scale > Font->GetSmallTextMaxPixelSize())
	{
		SmallTextState = EVessaTextSmallTextState::TooLarge;
		bCoveragePending = false;
		LeaveStillWatch();
		// Stays listed under the root, because a smaller root scale can bring the glyphs back
		// below the limit.
		RegisterUnderLayerRoot(LayerRoot, false);
		return;
	}
	// In mode 2 this is the repaint that drops coverage after a move. RecheckSmallText clears the
	// pending flag, so the rebuild it asks for gets past this test.
	if (bCoveragePending && VessaTextSmallText_MoveMode() == 2)
	{
		return Watch();
	}
	// A text already in coverage keeps its raster scale while the new scale is within one percent:
	// from 1.5, a change to 1.51 passes and 1.53 does not. Beyond that the scale has to hold still
	// before a new one is taken. The test for a positive scale guards the division.
	const bool bKeepsScale = Previous == EVessaTextSmallTextState::Coverage && CoveragePixelScale > 0.f
		&& FMath::Abs(Placement.Scale / CoveragePixelScale - 1.f) <= 0.01f;
	if (!bKeepsScale)
	{
		if (StillFrames < VessaTextSmallText_StillFramesNeeded)
		{
			return Watch();
		}
		CoveragePixelScale = Placement.Scale;
	}
	SmallTextState = EVessaTextSmallTextState::Coverage;
	RegisterUnderLayerRoot(LayerRoot, false);
	// With a repaint still pending, the text is in coverage and on the watch at the same time, so
	// its watch entry has to stay.
	if (!bCoveragePending)
	{
		LeaveStillWatch();
	}
}

// Moves --------------------------------------------------------------------------------------

bool UVessaText::NeedsRefreshOnTransformChange() const
{
	// Asked through the batch mesh's const query, but a move changes where the text is watched.
	return const_cast<UVessaText*>(this)->HandleSmallTextMove();
}

// Returns true when the text has to be repainted now. False means the drawn glyphs can stay,
// though the text may have joined the still watch for a later check.
bool UVessaText::HandleSmallTextMove()
{
	switch (SmallTextState)
	{
	case EVessaTextSmallTextState::Coverage:
	{
		const int32 Mode = VessaTextSmallText_MoveMode();
		if (Mode == 1)
		{
			// Mode 1 doesn't measure here. Each further move sets the count back to zero, so the
			// recheck waits for the last one.
			bCoveragePending = true;
			StillFrames = 0;
			JoinStillWatch();
			return false;
		}
		FSmallTextPlacement Placement;
		// A move by whole pixels at the same scale needs no repaint, which keeps scrolling in
		// whole-pixel steps cheap.
		if (MeasureWithLayerTest(Placement) == EVessaTextSmallTextState::Coverage && IsSamePlacement(Placement))
		{
			return false;
		}
		// The pending flag has to be set before the repaint, since it is what sends
		// UpdateSmallTextState to Moving. Mode 0 skips this and asks for a plain repaint.
		if (Mode == 2)
		{
			StillFrames = 0;
			bCoveragePending = true;
			JoinStillWatch();
		}
		VessaTextSmallText_Count(EVessaUIStatCounter::TextMoveRepaints);
		return true;
	}
	case EVessaTextSmallTextState::NotPixelAligned:
	case EVessaTextSmallTextState::TooLarge:
	case EVessaTextSmallTextState::Moving:
	case EVessaTextSmallTextState::LayerMoving:
		// These texts are drawn without coverage, so the move spoils nothing, but the new place
		// may allow coverage. The watch finds out once they hold still.
		StillFrames = 0;
		JoinStillWatch();
		return false;
	default:
		return false;
	}
}

// Runs once a watched text has held still. A rebuild is asked for when the drawn glyphs have to
// change; reregistering is enough when only the state and the place under the layer root do.
void UVessaText::RecheckSmallText(bool& bOutRebuild, bool& bOutReregister)
{
	bOutRebuild = false;
	bOutReregister = false;
	bCoveragePending = false;
	FSmallTextPlacement Placement;
	const EVessaTextSmallTextState Mapping = MeasureWithLayerTest(Placement);
	const bool bCoverage = SmallTextState == EVessaTextSmallTextState::Coverage;
	if (Mapping == EVessaTextSmallTextState::Coverage)
	{
		// Uses the smallest glyph size from the last decision. A coverage text that has outgrown
		// the limit must be redrawn, while one drawn without coverage looks the same and only
		// changes state.
		if (IsValid(Font) && Font->GetSmallTextMaxPixelSize() < Placement.Scale * MinGlyphScale)
		{
			if (bCoverage)
			{
				bOutRebuild = true;
			}
			else
			{
				SmallTextState = EVessaTextSmallTextState::TooLarge;
				bOutReregister = true;
			}
			return;
		}
		// The text came to rest a whole number of pixels from where it was built, so its coverage
		// still fits and nothing has to follow.
		if (bCoverage && IsSamePlacement(Placement))
		{
			return;
		}
		// Records the new scale and a full count, so the coming rebuild sees an unchanged, settled
		// scale and does not start the wait again.
		LastMeasuredScale = Placement.Scale;
		StillFrames = VessaTextSmallText_StillFramesNeeded;
		bOutRebuild = true;
		return;
	}
	if (bCoverage)
	{
		bOutRebuild = true;
		return;
	}
	SmallTextState = Mapping;
	bOutReregister = Mapping == EVessaTextSmallTextState::NotPixelAligned || Mapping == EVessaTextSmallTextState::LayerMoving;
}

// Registries ---------------------------------------------------------------------------------

void UVessaText::JoinStillWatch()
{
	if (bInStillWatch)
	{
		return;
	}
	UVessaWidget* Widget = GetWidget();
	UVessaUIManagerWorldSubsystem* Manager = Widget ? UVessaUIManagerWorldSubsystem::GetForObject(Widget) : nullptr;
	// Without a manager there is no tick to age the text, so it isn't watched.
	if (!Manager)
	{
		return;
	}
	FVessaTextSmallTextRegistry::FWorldEntry& Entry = FVessaTextSmallTextRegistry::FindOrAddWorld(Manager);
	StillWatchIndex = Entry.StillWatch.Add(this);
	// Leaving looks the list up by this stored manager, not through the widget, which may be
	// different or gone by then.
	StillWatchManager = Manager;
	bInStillWatch = true;
}

void UVessaText::LeaveStillWatch()
{
	if (!bInStillWatch)
	{
		return;
	}
	bInStillWatch = false;
	const TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Key = StillWatchManager;
	if (FVessaTextSmallTextRegistry::FWorldEntry* Entry = FVessaTextSmallTextRegistry::Worlds().Find(Key))
	{
		// Checks that the slot really holds this text, so a stale index can't remove another one.
		if (Entry->StillWatch.IsValidIndex(StillWatchIndex) && Entry->StillWatch[StillWatchIndex].Get() == this)
		{
			FVessaTextSmallTextRegistry::RemoveAt(Entry->StillWatch, StillWatchIndex, true);
		}
		FVessaTextSmallTextRegistry::DropWorldIfEmpty(Key);
	}
	StillWatchIndex = -1;
	StillWatchManager.Reset();
}

void UVessaText::RegisterUnderLayerRoot(UVessaWidget* Root, bool bMoving)
{
	if (!Root)
	{
		return LeaveLayerRegistration();
	}
	if (SmallTextLayerIndex >= 0 && SmallTextLayerRoot.Get() == Root && bSmallTextLayerMoving == bMoving)
	{
		return;
	}
	// Has to come before the lookups below: leaving can drop the layer or the whole world entry,
	// and references taken earlier would dangle.
	LeaveLayerRegistration();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Root);
	if (!Manager)
	{
		return;
	}
	FVessaTextSmallTextRegistry::FWorldEntry& World = FVessaTextSmallTextRegistry::FindOrAddWorld(Manager);
	FVessaTextSmallTextRegistry::FLayerEntry& Layer = World.Layers.FindOrAdd(Root);
	const TWeakObjectPtr<UVessaWidget> RootKey(Root);
	if (bMoving)
	{
		SmallTextLayerIndex = Layer.Moving.Add(this);
	}
	else
	{
		// The first still text measures the root itself, which gives OnLayerRootMoved its
		// baseline. Later texts share that measurement.
		if (Layer.Still.Num() == 0 || !FVessaTextSmallTextRegistry::FlaggedRoots().Contains(RootKey))
		{
			VessaTextSmallText_Count(EVessaUIStatCounter::SmallTextPlacements);
			Layer.bRootAligned = MeasurePixelMapping(Root, Layer.RootPlacement) == EVessaTextSmallTextState::Coverage;
		}
		SmallTextLayerIndex = Layer.Still.Add(this);
		FVessaTextSmallTextRegistry::FlaggedRoots().Add(RootKey);
	}
	SmallTextLayerRoot = Root;
	SmallTextLayerManager = Manager;
	bSmallTextLayerMoving = bMoving;
}

void UVessaText::LeaveLayerRegistration()
{
	if (SmallTextLayerIndex < 0)
	{
		return;
	}
	// The stored keys are used because the widget may sit under another root by now.
	const TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Key = SmallTextLayerManager;
	const TWeakObjectPtr<UVessaWidget> RootKey = SmallTextLayerRoot;
	if (FVessaTextSmallTextRegistry::FWorldEntry* World = FVessaTextSmallTextRegistry::Worlds().Find(Key))
	{
		if (FVessaTextSmallTextRegistry::FLayerEntry* Layer = World->Layers.Find(RootKey))
		{
			TArray<TWeakObjectPtr<UVessaText>>& List = bSmallTextLayerMoving ? Layer->Moving : Layer->Still;
			if (List.IsValidIndex(SmallTextLayerIndex) && List[SmallTextLayerIndex].Get() == this)
			{
				FVessaTextSmallTextRegistry::RemoveAt(List, SmallTextLayerIndex, false);
			}
			// Only still texts need to hear about root moves. A root with nothing but moving texts
			// is polled by the tick, so its flag can go.
			if (Layer->Still.Num() == 0)
			{
				FVessaTextSmallTextRegistry::FlaggedRoots().Remove(RootKey);
			}
			if (Layer->Still.Num() == 0 && Layer->Moving.Num() == 0)
			{
				World->Layers.Remove(RootKey);
			}
		}
		FVessaTextSmallTextRegistry::DropWorldIfEmpty(Key);
	}
	SmallTextLayerIndex = -1;
	SmallTextLayerRoot.Reset();
	SmallTextLayerManager.Reset();
	bSmallTextLayerMoving = false;
}

void UVessaText::ResetSmallText()
{
	LeaveStillWatch();
	LeaveLayerRegistration();
	// OnSmallTextSettingsChanged skips Undecided texts, so after this reset the text is left alone
	// until its state is decided again.
	SmallTextState = EVessaTextSmallTextState::Undecided;
	SmallTextPixelScale = 0.f;
	CoveragePixelScale = 0.f;
	SmallTextPixelOffset = FVector2f(0.f, 0.f);
	bSmallTextToRenderTarget = false;
	MinGlyphScale = 0.f;
	LastMeasuredScale = 0.f;
	StillFrames = 0;
	bScaleKnown = false;
	bCoveragePending = false;
}

void UVessaText::OnLayerRootMoved(UVessaWidget* Root)
{
	const TWeakObjectPtr<UVessaWidget> RootKey(Root);
	// Most of the work is avoided here: a root without still texts costs one set lookup per move.
	if (!Root || !FVessaTextSmallTextRegistry::FlaggedRoots().Contains(RootKey))
	{
		return;
	}
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Root);
	const TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Key(Manager);
	FVessaTextSmallTextRegistry::FWorldEntry* World = FVessaTextSmallTextRegistry::Worlds().Find(Key);
	FVessaTextSmallTextRegistry::FLayerEntry* Layer = World ? World->Layers.Find(RootKey) : nullptr;
	if (!Layer || Layer->Still.Num() == 0)
	{
		FVessaTextSmallTextRegistry::FlaggedRoots().Remove(RootKey);
		return;
	}
	VessaTextSmallText_Count(EVessaUIStatCounter::SmallTextPlacements);
	FSmallTextPlacement Now;
	const bool bAligned = MeasurePixelMapping(Root, Now) == EVessaTextSmallTextState::Coverage;
	const bool bBothAligned = Layer->bRootAligned && bAligned && VessaTextSmallText_SameScale(Now.Scale, Layer->RootPlacement.Scale);
	// The old baseline is kept after a whole-pixel move, so the small tolerated errors can't add
	// up over many moves.
	if (bBothAligned && VessaTextSmallText_SamePlacement(Now, Layer->RootPlacement))
	{
		return;
	}
	TArray<UVessaText*> Collected;
	// Runs backwards because swap removal fills the hole from the end, with an entry this loop has
	// already handled.
	for (int32 I = Layer->Still.Num() - 1; I >= 0; --I)
	{
		UVessaText* Text = Layer->Still[I].Get();
		// At an unchanged scale the shift matters only to coverage texts. Texts that are too large
		// or not aligned would get the same answer again, so they stay listed.
		if (bBothAligned && Text && Text->SmallTextState != EVessaTextSmallTextState::Coverage)
		{
			continue;
		}
		FVessaTextSmallTextRegistry::RemoveAt(Layer->Still, I, false);
		if (Text)
		{
			// RemoveAt corrects the text that filled the hole, not the one taken out. Without this
			// reset the removed text would still claim a slot.
			Text->SmallTextLayerIndex = -1;
			Text->SmallTextLayerRoot.Reset();
			Text->SmallTextLayerManager.Reset();
			Text->bSmallTextLayerMoving = false;
			Collected.Add(Text);
		}
	}
	// The new baseline is stored before texts are marked, so those that register again are held
	// against the current placement.
	Layer->RootPlacement = Now;
	Layer->bRootAligned = bAligned;
	if (Layer->Still.Num() == 0)
	{
		FVessaTextSmallTextRegistry::FlaggedRoots().Remove(RootKey);
		if (Layer->Moving.Num() == 0)
		{
			World->Layers.Remove(RootKey);
		}
	}
	// Marked only after the walk, so that nothing a rebuild does to the registry can disturb the
	// list while it is being read.
	for (UVessaText* Text : Collected)
	{
		if (Text->IsAttached())
		{
			Text->MarkSmallTextRebuild();
			VessaTextSmallText_Count(EVessaUIStatCounter::TextMoveRepaints);
		}
	}
	FVessaTextSmallTextRegistry::DropWorldIfEmpty(Key);
}

void UVessaText::ProcessStillWatch(TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Manager)
{
	FVessaTextSmallTextRegistry::FWorldEntry* World = FVessaTextSmallTextRegistry::Worlds().Find(Manager);
	if (!World)
	{
		return;
	}
	// At least one repaint per frame, so a setting of zero can't stall the queue. Watched texts
	// and settled layers share this budget, watched texts first.
	int32 Budget = FMath::Max(GetDefault<UVessaGUISettings>()->SmallTextRepaintBudgetPerFrame, 1);
	TArray<UVessaText*> Rebuild;
	TArray<UVessaText*> Reregister;
	for (int32 I = World->StillWatch.Num() - 1; I >= 0; --I)
	{
		UVessaText* Text = World->StillWatch[I].Get();
		if (!Text)
		{
			FVessaTextSmallTextRegistry::RemoveAt(World->StillWatch, I, true);
			continue;
		}
		if (!Text->IsAttached())
		{
			continue;
		}
		VessaTextSmallText_Count(EVessaUIStatCounter::SharpenSweepTexts);
		// After a move the ticks count 1, 2, 3 and the third allows the recheck. The count stops
		// there, so a text that finds the budget spent is tried again next tick.
		if (Text->StillFrames < VessaTextSmallText_StillFramesNeeded)
		{
			++Text->StillFrames;
		}
		if (Text->StillFrames < VessaTextSmallText_StillFramesNeeded || Budget <= 0)
		{
			continue;
		}
		bool bRebuild = false;
		bool bReregister = false;
		// Only a rebuild takes from the budget; a recheck that changes nothing is free.
		Text->RecheckSmallText(bRebuild, bReregister);
		if (bRebuild)
		{
			--Budget;
			VessaTextSmallText_Count(EVessaUIStatCounter::SharpenRepaints);
			Rebuild.Add(Text);
		}
		if (bReregister)
		{
			Reregister.Add(Text);
		}
		// Removed directly instead of through LeaveStillWatch, which could drop the world entry
		// this loop is reading.
		FVessaTextSmallTextRegistry::RemoveAt(World->StillWatch, I, true);
		Text->bInStillWatch = false;
		Text->StillWatchIndex = -1;
		Text->StillWatchManager.Reset();
	}
	for (auto It = World->Layers.CreateIterator(); It; ++It)
	{
		FVessaTextSmallTextRegistry::FLayerEntry& Layer = It.Value();
		UVessaWidget* Root = It.Key().Get();
		// Matches VessaTextSmallText_LayerMovedRecently: three frames after the last placement the
		// layer is settled. A root that is gone or no longer owns a layer also counts, so its
		// texts don't wait forever.
		const bool bSettled = !Root || !Root->OwnsRenderLayer()
			|| GFrameCounter - Root->GetLastLayerPlacementFrame() > uint64(VessaTextSmallText_StillFramesNeeded - 1);
		if (bSettled)
		{
			while (Budget > 0 && Layer.Moving.Num() > 0)
			{
				// Taking the last entry leaves the other indices as they are, so no swap
				// correction is needed.
				UVessaText* Text = Layer.Moving.Pop().Get();
				if (!Text)
				{
					continue;
				}
				Text->SmallTextLayerIndex = -1;
				Text->SmallTextLayerRoot.Reset();
				Text->SmallTextLayerManager.Reset();
				Text->bSmallTextLayerMoving = false;
				if (!Text->IsAttached())
				{
					continue;
				}
				// Makes the rebuild treat its measurement as the first one, so the text can go
				// straight to coverage.
				Text->bScaleKnown = false;
				VessaTextSmallText_Count(EVessaUIStatCounter::SharpenSweepTexts);
				VessaTextSmallText_Count(EVessaUIStatCounter::SharpenRepaints);
				--Budget;
				Rebuild.Add(Text);
			}
		}
		if (Layer.Still.Num() == 0 && Layer.Moving.Num() == 0)
		{
			FVessaTextSmallTextRegistry::FlaggedRoots().Remove(It.Key());
			It.RemoveCurrent();
		}
	}
	// Registering can add layers, which must not happen while the map is being iterated above.
	for (UVessaText* Text : Reregister)
	{
		Text->RegisterUnderLayerRoot(Text->FindSmallTextLayerRoot(), Text->SmallTextState == EVessaTextSmallTextState::LayerMoving);
	}
	FVessaTextSmallTextRegistry::DropWorldIfEmpty(Manager);
	// Comes last, when no reference into the registry is in use, because World may already have
	// been dropped.
	for (UVessaText* Text : Rebuild)
	{
		Text->MarkSmallTextRebuild();
	}
}

void UVessaText::OnSmallTextSettingsChanged()
{
	for (TObjectIterator<UVessaText> It; It; ++It)
	{
		UVessaText* Text = *It;
		UVessaWidget* Widget = Text->GetWidget();
		if (Text->SmallTextState != EVessaTextSmallTextState::Undecided && Widget && Widget->GetRenderCanvas())
		{
			// Forgets the scale so that the new settings show at once, without the still wait.
			Text->bScaleKnown = false;
			Text->MarkVerticesDirty(true, true, true, false);
		}
	}
}

void UVessaText::BindSmallTextSettingsListener()
{
	static bool bBound = false;
	// Safe to call for each text: the static flag lets only the first call bind, and that one
	// listener reaches all texts through the object iterator.
	if (!bBound)
	{
		bBound = true;
		VessaGUI::GetOnSmallTextSettingsChanged().AddStatic(&UVessaText::OnSmallTextSettingsChanged);
	}
}
