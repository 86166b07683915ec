/*
 * Converts points, lengths and vectors between widget-local, world and viewport space. A geometry
 * value is a snapshot of a widget's local size and, when projection works, its box in viewport
 * pixels. Point conversions go back to the live widget and pass through world space, while hit
 * tests and scalar or vector conversions use only the snapshot's numbers. The two can therefore
 * disagree once a widget has moved after its geometry was taken. Viewport positions are absolute
 * pixels divided by the DPI scale.
 */
#include "Library/VessaUIWidgetGeometryLibrary.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

#include <algorithm>
#include <cmath>

namespace VessaUIWidgetGeometryLibrary
{
// Scripts pass single-precision limits; compared as the double the float widens to.
constexpr double SizeThreshold = static_cast<double>(0.0001f);

// ReturnNull makes a context without a world an ordinary null result instead of a reported error.
// The object's own GetWorld is used only when there is no engine.
UWorld* FindWorld(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : WorldContextObject->GetWorld();
}

// LocalSize is a divisor in the callers, so both axes must exceed the threshold. The strict
// comparison also rejects NaN.
bool HasUsableLocalSize(const FVessaUIWidgetGeometry& Geometry)
{
	return Geometry.bHasAbsolute && Geometry.LocalSize.X > SizeThreshold && Geometry.LocalSize.Y > SizeThreshold;
}

// The larger axis ratio of absolute to local size; zero when the geometry cannot give one.
float ScalarFactor(const FVessaUIWidgetGeometry& Geometry)
{
	if (!HasUsableLocalSize(Geometry))
	{
		return 0.f;
	}
	const double RatioX = Geometry.AbsoluteSize.X / Geometry.LocalSize.X;
	const double RatioY = Geometry.AbsoluteSize.Y / Geometry.LocalSize.Y;
	// One length has no axis, so the larger ratio stands for both: an absolute size of (200, 150)
	// over a local size of (100, 100) gives 2.
	const float Scale = static_cast<float>(std::max(RatioX, RatioY));
	return Scale > SizeThreshold ? Scale : 0.f;
}

// A scale at or below 0.0001 returns the position undivided, which avoids a division by zero.
FVector2D DivideByScale(const FVector2D& Position, float Scale)
{
	return Scale > 0.0001f ? Position / static_cast<double>(Scale) : Position;
}
} // namespace VessaUIWidgetGeometryLibrary

// Local points are measured from the widget's left-bottom corner, with local X along the
// transform's Y axis and local Y along its Z axis. With a left-bottom point of (-50, -25), local
// (10, 5) becomes (0, -40, -20) before the transform. Widget is dereferenced without a check, so
// callers must validate it first.
FVector UVessaUIWidgetGeometryLibrary::LocalPointToWorld(const UVessaWidget* Widget, const FVector2D& LocalPoint)
{
	const FVector2D LeftBottom = Widget->GetLocalSpaceLeftBottomPoint();
	return Widget->GetWorldTransform().TransformPosition(FVector(0.0, LeftBottom.X + LocalPoint.X, LeftBottom.Y + LocalPoint.Y));
}

// Undoes LocalPointToWorld. Depth along the transform's X axis is discarded, so a point off the
// widget's plane maps to its perpendicular foot on that plane.
FVector2D UVessaUIWidgetGeometryLibrary::WorldPointToLocal(const UVessaWidget* Widget, const FVector& WorldPoint)
{
	const FTransform Transform = Widget->GetWorldTransform();
	const FVector Scale = Transform.GetScale3D();
	constexpr double Tiny = 1e-8;
	// Only a scale that is nearly zero on all three axes counts as degenerate; the world point is
	// then taken as already local instead of being inverted.
	const bool bDegenerate = std::abs(Scale.X) <= Tiny && std::abs(Scale.Y) <= Tiny && std::abs(Scale.Z) <= Tiny;
	const FVector Local = bDegenerate ? WorldPoint : Transform.InverseTransformPosition(WorldPoint);
	const FVector2D LeftBottom = Widget->GetLocalSpaceLeftBottomPoint();
	return FVector2D(Local.Y - LeftBottom.X, Local.Z - LeftBottom.Y);
}

// The root canvas decides the route. A screen-space overlay projects through the canvas and then
// converts to viewport coordinates, a world-space canvas uses the owning player's camera, and any
// other mode fails.
bool UVessaUIWidgetGeometryLibrary::WorldPointToViewport(const UVessaWidget* Widget, const FVector& WorldPoint, FVector2D& OutAbsolutePoint)
{
	UVessaCanvas* Root = IsValid(Widget) ? Widget->GetRootCanvas() : nullptr;
	if (!IsValid(Root))
	{
		return false;
	}
	if (Root->IsScreenSpaceOverlay())
	{
		FVector2D CanvasPosition;
		return Root->Project3DToScreen(WorldPoint, CanvasPosition) && Root->ConvertPositionFromCanvasToViewport(CanvasPosition, OutAbsolutePoint);
	}
	if (Root->IsWorldSpace())
	{
		const APlayerController* Player = Widget->GetOwningPlayer();
		// The false argument asks for coordinates relative to the whole viewport rather than to
		// this player's part of a split screen.
		return IsValid(Player) && Player->ProjectWorldLocationToScreen(WorldPoint, OutAbsolutePoint, false);
	}
	return false;
}

// Works for screen-space overlays only. A viewport point on a world-space canvas would describe a
// ray, not one point, so that case returns false.
bool UVessaUIWidgetGeometryLibrary::ViewportPointToWorld(const UVessaWidget* Widget, const FVector2D& AbsolutePoint, FVector& OutWorldPoint)
{
	UVessaCanvas* Root = IsValid(Widget) ? Widget->GetRootCanvas() : nullptr;
	if (!IsValid(Root) || !Root->IsScreenSpaceOverlay())
	{
		return false;
	}
	const UVessaWidget* CanvasWidget = Root->GetWidget();
	FVector2D CanvasPosition;
	if (!IsValid(CanvasWidget) || !Root->ConvertPositionFromViewportToCanvas(AbsolutePoint, CanvasPosition))
	{
		return false;
	}
	// The canvas position is read as a local point of the canvas's own widget, so the result lies
	// on the canvas plane. AbsoluteToLocal then brings it into the target widget's space.
	OutWorldPoint = LocalPointToWorld(CanvasWidget, CanvasPosition);
	return true;
}

UGameViewportClient* UVessaUIWidgetGeometryLibrary::FindGameViewport(const UWorld* World)
{
	if (!World || !GEngine || !GEngine->GetGameViewport())
	{
		return nullptr;
	}
	UGameViewportClient* Viewport = GEngine->GetGameViewport();
	const UGameInstance* GameInstance = World->GetGameInstance();
	// With several game instances in one process, the engine's viewport may belong to another one.
	// The mismatch is rejected only when both instances are known.
	if (GameInstance && Viewport->GetGameInstance() && Viewport->GetGameInstance() != GameInstance)
	{
		return nullptr;
	}
	return Viewport;
}

// Falls back to 1 without a viewport, so callers that divide by the result return pixel positions
// unchanged.
float UVessaUIWidgetGeometryLibrary::GetViewportDPIScale(const UObject* WorldContextObject)
{
	const UGameViewportClient* Viewport = FindGameViewport(VessaUIWidgetGeometryLibrary::FindWorld(WorldContextObject));
	if (!Viewport)
	{
		return 1.f;
	}
	FVector2D Size;
	Viewport->GetViewportSize(Size);
	return GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint(static_cast<int32>(Size.X), static_cast<int32>(Size.Y)));
}

FVessaUIWidgetGeometry UVessaUIWidgetGeometryLibrary::GetWidgetGeometry(UVessaWidget* InWidget)
{
	FVessaUIWidgetGeometry Geometry;
	if (!IsValid(InWidget))
	{
		return Geometry;
	}
	Geometry.Widget = InWidget;
	// The local size is filled in before projection, so it is present even when the absolute box
	// is not; bHasAbsolute tells the two cases apart.
	Geometry.LocalSize = FVector2D(InWidget->GetWidth(), InWidget->GetHeight());
	FVector2D P0;
	FVector2D P1;
	if (WorldPointToViewport(InWidget, LocalPointToWorld(InWidget, FVector2D(0, 0)), P0)
		&& WorldPointToViewport(InWidget, LocalPointToWorld(InWidget, Geometry.LocalSize), P1))
	{
		// A flipped or rotated transform may swap the corners; the box is always top-left and positive.
		Geometry.AbsolutePosition = FVector2D(std::min(P0.X, P1.X), std::min(P0.Y, P1.Y));
		// Corners projected to (300, 400) and (100, 250) give position (100, 250) and size (200,
		// 150).
		Geometry.AbsoluteSize = FVector2D(std::abs(P1.X - P0.X), std::abs(P1.Y - P0.Y));
		Geometry.bHasAbsolute = true;
	}
	return Geometry;
}

FVector2D UVessaUIWidgetGeometryLibrary::GetLocalSize(const FVessaUIWidgetGeometry& InGeometry)
{
	return InGeometry.LocalSize;
}

FVector2D UVessaUIWidgetGeometryLibrary::GetLocalTopLeft(const FVessaUIWidgetGeometry&)
{
	return FVector2D(0, 0);
}

bool UVessaUIWidgetGeometryLibrary::GetAbsoluteSize(const FVessaUIWidgetGeometry& InGeometry, FVector2D& OutAbsoluteSize)
{
	OutAbsoluteSize = InGeometry.bHasAbsolute ? InGeometry.AbsoluteSize : FVector2D(0, 0);
	return InGeometry.bHasAbsolute;
}

// All four edges count as inside, so a point on an edge shared by two boxes is under both. Without
// an absolute box the answer is false.
bool UVessaUIWidgetGeometryLibrary::IsUnderLocation(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteCoordinate)
{
	const FVector2D& Min = InGeometry.AbsolutePosition;
	const FVector2D Max = Min + InGeometry.AbsoluteSize;
	return InGeometry.bHasAbsolute && InAbsoluteCoordinate.X >= Min.X && InAbsoluteCoordinate.X <= Max.X && InAbsoluteCoordinate.Y >= Min.Y
		&& InAbsoluteCoordinate.Y <= Max.Y;
}

bool UVessaUIWidgetGeometryLibrary::LocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InLocalCoordinate,
	FVector2D& OutAbsoluteCoordinate)
{
	OutAbsoluteCoordinate = FVector2D(0, 0);
	const UVessaWidget* Widget = InGeometry.Widget.Get();
	if (!IsValid(Widget))
	{
		return false;
	}
	// Projection writes into a temporary because a failing call may already have changed its
	// output; the caller then still gets (0, 0).
	FVector2D Absolute;
	if (!WorldPointToViewport(Widget, LocalPointToWorld(Widget, InLocalCoordinate), Absolute))
	{
		return false;
	}
	OutAbsoluteCoordinate = Absolute;
	return true;
}

bool UVessaUIWidgetGeometryLibrary::AbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteCoordinate,
	FVector2D& OutLocalCoordinate)
{
	OutLocalCoordinate = FVector2D(0, 0);
	const UVessaWidget* Widget = InGeometry.Widget.Get();
	FVector World;
	if (!IsValid(Widget) || !ViewportPointToWorld(Widget, InAbsoluteCoordinate, World))
	{
		return false;
	}
	OutLocalCoordinate = WorldPointToLocal(Widget, World);
	return true;
}

bool UVessaUIWidgetGeometryLibrary::ScreenToWidgetLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InScreenPosition,
	FVector2D& OutLocalCoordinate)
{
	return AbsoluteToLocal(InGeometry, InScreenPosition, OutLocalCoordinate);
}

// Screen and absolute coordinates are the same space here, so the position passes through and the
// call cannot fail.
bool UVessaUIWidgetGeometryLibrary::ScreenToWidgetAbsolute(const FVector2D& InScreenPosition, FVector2D& OutAbsoluteCoordinate)
{
	OutAbsoluteCoordinate = InScreenPosition;
	return true;
}

bool UVessaUIWidgetGeometryLibrary::LocalToViewport(UObject* WorldContextObject, const FVessaUIWidgetGeometry& InGeometry,
	const FVector2D& InLocalCoordinate, FVector2D& OutPixelPosition, FVector2D& OutViewportPosition)
{
	OutViewportPosition = FVector2D(0, 0);
	if (!LocalToAbsolute(InGeometry, InLocalCoordinate, OutPixelPosition))
	{
		return false;
	}
	// At a DPI scale of 1.5, pixel (300, 150) becomes viewport position (200, 100).
	OutViewportPosition = VessaUIWidgetGeometryLibrary::DivideByScale(OutPixelPosition, GetViewportDPIScale(WorldContextObject));
	return true;
}

bool UVessaUIWidgetGeometryLibrary::AbsoluteToViewport(UObject* WorldContextObject, const FVector2D& InAbsoluteCoordinate,
	FVector2D& OutPixelPosition, FVector2D& OutViewportPosition)
{
	OutPixelPosition = InAbsoluteCoordinate;
	OutViewportPosition = VessaUIWidgetGeometryLibrary::DivideByScale(InAbsoluteCoordinate, GetViewportDPIScale(WorldContextObject));
	return true;
}

bool UVessaUIWidgetGeometryLibrary::ScreenToViewport(UObject* WorldContextObject, const FVector2D& InScreenPosition, FVector2D& OutViewportPosition)
{
	OutViewportPosition = VessaUIWidgetGeometryLibrary::DivideByScale(InScreenPosition, GetViewportDPIScale(WorldContextObject));
	return true;
}

// A zero factor means the geometry cannot supply a ratio; the output is then 0 and the call
// returns false. With a factor of 2, a length of 10 becomes 20.
bool UVessaUIWidgetGeometryLibrary::TransformScalarLocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, float InLocalScalar, float& OutAbsoluteScalar)
{
	const float Scale = VessaUIWidgetGeometryLibrary::ScalarFactor(InGeometry);
	OutAbsoluteScalar = Scale > 0.f ? InLocalScalar * Scale : 0.f;
	return Scale > 0.f;
}

bool UVessaUIWidgetGeometryLibrary::TransformScalarAbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, float InAbsoluteScalar, float& OutLocalScalar)
{
	const float Scale = VessaUIWidgetGeometryLibrary::ScalarFactor(InGeometry);
	OutLocalScalar = Scale > 0.f ? InAbsoluteScalar / Scale : 0.f;
	return Scale > 0.f;
}

// Each axis keeps its own ratio, unlike the scalar version: absolute (200, 150) over local (100,
// 100) turns (10, 10) into (20, 15). Sizes are positive, so rotation and flipping are not
// reflected.
bool UVessaUIWidgetGeometryLibrary::TransformVectorLocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InLocalVector,
	FVector2D& OutAbsoluteVector)
{
	OutAbsoluteVector = FVector2D(0, 0);
	if (!VessaUIWidgetGeometryLibrary::HasUsableLocalSize(InGeometry))
	{
		return false;
	}
	OutAbsoluteVector = FVector2D(InLocalVector.X * InGeometry.AbsoluteSize.X / InGeometry.LocalSize.X,
		InLocalVector.Y * InGeometry.AbsoluteSize.Y / InGeometry.LocalSize.Y);
	return true;
}

bool UVessaUIWidgetGeometryLibrary::TransformVectorAbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteVector,
	FVector2D& OutLocalVector)
{
	using VessaUIWidgetGeometryLibrary::SizeThreshold;
	OutLocalVector = FVector2D(0, 0);
	// Here the absolute size is the divisor, so it is the one tested. The sizes above turn (20,
	// 15) back into (10, 10).
	if (!InGeometry.bHasAbsolute || !(InGeometry.AbsoluteSize.X > SizeThreshold) || !(InGeometry.AbsoluteSize.Y > SizeThreshold))
	{
		return false;
	}
	OutLocalVector = FVector2D(InAbsoluteVector.X * InGeometry.LocalSize.X / InGeometry.AbsoluteSize.X,
		InAbsoluteVector.Y * InGeometry.LocalSize.Y / InGeometry.AbsoluteSize.Y);
	return true;
}
