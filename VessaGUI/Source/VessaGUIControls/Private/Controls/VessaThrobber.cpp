/*
 * Draws a row or ring of small rectangles whose opacity, and optionally size, follow a cosine
 * wave. Applying the style resolves it, matches the pieces to the wanted count, places them and
 * sizes the control; a tick only advances the cycle time and animates again. Both paths end in
 * AnimatePieces, which reads the shared ElapsedInCycle, so restyling does not restart the cycle.
 */
#include "Controls/VessaThrobber.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaWidgetTree.h"

#include <cmath>
#include <utility>

namespace VessaThrobberInternal
{
// Floor for the period wherever it is a divisor, so a styled period of zero or less cannot divide
// by zero.
constexpr float ShortestCycle = 1e-4f;
constexpr float ShortestSetPeriod = 0.01f;
constexpr int32 MostPieces = 32;

// The remainder with the dividend's sign; 0 for a divisor too small to divide by.
float Remainder(float Dividend, float Divisor)
{
	return FMath::Abs(Divisor) <= 1e-8f ? 0.0f : std::fmod(Dividend, Divisor);
}

bool IsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}
}

// Runs on every animated tick as well as on restyling, so a changed period, opacity or piece size
// shows at the next tick, while count and positions wait for ApplyStyle.
FVessaThrobberStyle UVessaThrobber::Resolve() const
{
	FVessaThrobberStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupThrobberStyle);
	return Resolved;
}

void UVessaThrobber::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Pieces")), &PieceRootNode, true});
}

void UVessaThrobber::BuildDefaultParts()
{
	FVessaWidgetSpec Pieces;
	Pieces.Name = FName(TEXT("Pieces"));
	Pieces.OnWidgetCreated(&VessaPartInit::StretchToParent);
	UVessaWidget::BuildFromSpec(this, std::move(Pieces));
}

void UVessaThrobber::OnPartsBound()
{
	SetWantsTick(bAnimate);
}

void UVessaThrobber::ApplyStyle_Implementation()
{
	const FVessaThrobberStyle Resolved = Resolve();
	const int32 N = Resolved.NumberOfPieces;
	// A count of zero or less still shows one piece.
	const int32 Count = FMath::Max(N, 1);
	RebuildPieces(Count, Resolved);
	// Uses the number of pieces that exist, not Count, because creation can stop early; the row or
	// ring then closes up around those present.
	for (int32 Index = 0; Index < PieceNodes.Num(); ++Index)
	{
		LayoutPiece(Index, PieceNodes.Num(), Resolved);
	}
	// Needed even without ticking: LayoutPiece has just put the pieces back at full size, and a
	// still throbber gets its opacities here.
	AnimatePieces(Resolved);
	if (Shape == EVessaThrobberShape::Circular)
	{
		// Piece centres lie on the radius, so half a piece sticks out on each side: radius 16 with
		// 8 by 8 pieces gives 40.
		const float Side = 2.0f * Resolved.Radius + static_cast<float>(FMath::Max(Resolved.PieceSize.X, Resolved.PieceSize.Y));
		SetWidth(Side);
		SetHeight(Side);
	}
	else
	{
		// Three pieces 8 wide with spacing 4 give 2 * 4 + 8 * 3 = 32. Negative spacing counts as
		// zero, as it does in LayoutPiece.
		SetWidth(static_cast<float>(FMath::Max(N - 1, 0) * FMath::Max(Resolved.PieceSpacing, 0.0f) + Resolved.PieceSize.X * Count));
		SetHeight(static_cast<float>(Resolved.PieceSize.Y));
	}
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	SetWantsTick(bAnimate);
}

void UVessaThrobber::RebuildPieces(int32 Count, const FVessaThrobberStyle& Resolved)
{
	using namespace VessaThrobberInternal;
	// Goes backwards so that removing an entry leaves the indexes still to be visited unchanged.
	for (int32 Index = PieceNodes.Num() - 1; Index >= Count; --Index)
	{
		if (UVessaWidget* Piece = PieceNodes[Index]; IsLive(Piece))
		{
			Piece->DestroyWidget();
		}
		PieceNodes.RemoveAt(Index);
	}
	while (PieceNodes.Num() < Count && IsLive(WidgetTree) && IsLive(PieceRootNode))
	{
		FVessaWidgetSpec Spec;
		Spec.Name = FName(*FString::Printf(TEXT("Piece_%d"), PieceNodes.Num()));
		Spec.VisualClass = UVessaRectBlock::StaticClass();
		UVessaWidget* Piece = FVessaWidgetSpec::CreateUnder(WidgetTree, std::move(Spec), PieceRootNode);
		if (!Piece)
		{
			// A failed creation leaves the count as it was, so without this the loop would never
			// end.
			break;
		}
		// A piece added under a root that is already awake has missed the root's own registration
		// and must be registered here.
		if (PieceRootNode->IsAwakeOrStarted() && !Piece->IsAwakeOrStarted())
		{
			UVessaWidget::RegisterHierarchy(Piece);
		}
		PieceNodes.Add(Piece);
	}
	// Covers kept pieces too, since they may still carry the previous style.
	for (UVessaWidget* Piece : PieceNodes)
	{
		if (!IsLive(Piece))
		{
			continue;
		}
		VessaControls::SetUniformCornerRadius(Piece, Resolved.CornerRadius);
		VessaControls::ApplyFaceBrush(Piece, Resolved.PieceBrush);
		if (UVessaVisual* Visual = Piece->GetVisual())
		{
			Visual->SetColor(Resolved.PieceColor);
		}
	}
}

void UVessaThrobber::LayoutPiece(int32 Index, int32 Count, const FVessaThrobberStyle& Resolved)
{
	if (!PieceNodes.IsValidIndex(Index) || !VessaThrobberInternal::IsLive(PieceNodes[Index]))
	{
		return;
	}
	UVessaWidget* Piece = PieceNodes[Index];
	FVector2D Position;
	if (Shape == EVessaThrobberShape::Circular)
	{
		// Piece 0 at the top, the rest clockwise.
		const double Theta = Count < 1 ? 0.0 : Index * 2.0 * UE_DOUBLE_PI / Count;
		// With 4 pieces and radius 16 the positions are (0, 16), (16, 0), (0, -16) and (-16, 0).
		Position = FVector2D(std::sin(Theta) * Resolved.Radius, std::cos(Theta) * Resolved.Radius);
	}
	else
	{
		// Centres the row on zero: 3 pieces 8 wide with spacing 4 stand at -12, 0 and 12.
		Position = FVector2D((Index - (Count - 1) / 2.0) * (FMath::Max(Resolved.PieceSpacing, 0.0f) + Resolved.PieceSize.X), 0.0);
	}
	// Pivot and anchors sit in the middle, so Position runs from centre to centre and a piece that
	// AnimatePieces narrows shrinks about its own centre.
	Piece->SetPivot(FVector2D(0.5, 0.5));
	Piece->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	Piece->SetAnchoredPositionAndSizeDelta(Position, Resolved.PieceSize);
}

void UVessaThrobber::AnimatePieces(const FVessaThrobberStyle& Resolved)
{
	using namespace VessaThrobberInternal;
	const int32 Count = PieceNodes.Num();
	if (Count == 0)
	{
		return;
	}
	const float Period = FMath::Max(Resolved.Period, ShortestCycle);
	const float Time = Remainder(ElapsedInCycle, Period);
	const float Least = FMath::Clamp(Resolved.MinOpacity, 0.0f, 1.0f);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UVessaWidget* Piece = PieceNodes[Index];
		if (!IsLive(Piece))
		{
			continue;
		}
		// Peaks at this piece when the cycle stands at its share of the way round.
		const double Wave = (std::cos((Time / Period - static_cast<double>(Index) / Count) * 2.0 * UE_DOUBLE_PI) + 1.0) / 2.0;
		// Maps the wave onto the range from Least to 1. A quarter through the cycle with 4 pieces,
		// the waves are 0.5, 1, 0.5 and 0; with Least at 0.2 the opacities are 0.6, 1, 0.6 and
		// 0.2.
		Piece->SetRenderOpacity(static_cast<float>(Least + (1.0 - Least) * Wave));
		// With no size animation the pieces keep the size LayoutPiece gave them. Switching an axis
		// off goes through ApplyStyle, which restores that size.
		if (!bAnimateHorizontally && !bAnimateVertically)
		{
			continue;
		}
		Piece->SetWidth(static_cast<float>(bAnimateHorizontally ? Resolved.PieceSize.X * Wave : Resolved.PieceSize.X));
		Piece->SetHeight(static_cast<float>(bAnimateVertically ? Resolved.PieceSize.Y * Wave : Resolved.PieceSize.Y));
	}
}

void UVessaThrobber::NativeTick(float DeltaTime)
{
	Super::NativeTick(DeltaTime);
	if (!bAnimate)
	{
		return;
	}
	const FVessaThrobberStyle Resolved = Resolve();
	// Wrapping keeps the stored time below one period, so float precision does not fade on a
	// long-running throbber.
	ElapsedInCycle = VessaThrobberInternal::Remainder(ElapsedInCycle + DeltaTime, FMath::Max(Resolved.Period, VessaThrobberInternal::ShortestCycle));
	AnimatePieces(Resolved);
}

float UVessaThrobber::GetPhase() const
{
	const float Period = FMath::Max(Resolve().Period, VessaThrobberInternal::ShortestCycle);
	// Wraps again because the period may have shrunk since the last tick: 0.9 elapsed with a
	// period of 0.5 leaves 0.4, a phase of 0.8.
	return VessaThrobberInternal::Remainder(ElapsedInCycle, Period) / Period;
}

void UVessaThrobber::SetNumberOfPieces(int32 InNumberOfPieces)
{
	Style.NumberOfPieces = FMath::Clamp(InNumberOfPieces, 1, VessaThrobberInternal::MostPieces);
	ApplyStyle();
}

void UVessaThrobber::SetPeriod(float InPeriod)
{
	// Written as a comparison so that NaN, which fails it, also ends at the floor.
	Style.Period = InPeriod > VessaThrobberInternal::ShortestSetPeriod ? InPeriod : VessaThrobberInternal::ShortestSetPeriod;
	ApplyStyle();
}

void UVessaThrobber::SetRadius(float InRadius)
{
	Style.Radius = FMath::Max(InRadius, 1.0f);
	ApplyStyle();
}

// Opacity animation has no flag of its own; it is off when MinOpacity is 1, where the wave has no
// range left. Switching it on keeps an authored minimum below 1, but switching it off overwrites
// that minimum, so a later switch on gives 0.15.
void UVessaThrobber::SetAnimateOpacity(bool bInAnimateOpacity)
{
	if (!bInAnimateOpacity)
	{
		Style.MinOpacity = 1.0f;
	}
	else if (!(Style.MinOpacity < 1.0f))
	{
		Style.MinOpacity = 0.15f;
	}
	ApplyStyle();
}

void UVessaThrobber::SetShape(EVessaThrobberShape InShape)
{
	if (Shape != InShape)
	{
		Shape = InShape;
		ApplyStyle();
	}
}

// Only ticking changes. The pieces freeze as they stand and later go on from the same point,
// because ElapsedInCycle is kept.
void UVessaThrobber::SetAnimate(bool bInAnimate)
{
	if (bAnimate != bInAnimate)
	{
		bAnimate = bInAnimate;
		SetWantsTick(bAnimate);
	}
}

void UVessaThrobber::SetAnimateHorizontally(bool bInAnimateHorizontally)
{
	if (bAnimateHorizontally != bInAnimateHorizontally)
	{
		bAnimateHorizontally = bInAnimateHorizontally;
		ApplyStyle();
	}
}

void UVessaThrobber::SetAnimateVertically(bool bInAnimateVertically)
{
	if (bAnimateVertically != bInAnimateVertically)
	{
		bAnimateVertically = bInAnimateVertically;
		ApplyStyle();
	}
}

void UVessaThrobber::SetStyle(const FVessaThrobberStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}
