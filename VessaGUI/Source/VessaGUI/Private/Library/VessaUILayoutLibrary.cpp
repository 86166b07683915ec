/*
 * Reads screen facts for a caller that has only a context object or a player controller: viewport
 * size, DPI scale, mouse position, a player's screen root and projected world points. The world is
 * resolved first and the viewport or player looked up from it, so a dead context ends in a neutral
 * answer (zero size, scale 1, empty geometry, null or false) and not in an error. No state is kept
 * between calls.
 */
#include "Library/VessaUILayoutLibrary.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Library/VessaUIWidgetGeometryLibrary.h"
#include "Screen/VessaScreenUISubsystem.h"

#include <cmath>

namespace VessaUILayoutLibrary
{
// In pixels; a viewport no larger than this on both axes counts as having no size.
constexpr double ViewportThreshold = 0.0001;

UWorld* FindWorld(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	// Before the engine object exists, the context object's own world has to do.
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : WorldContextObject->GetWorld();
}

// The viewport's size when it has one worth dividing by.
bool GetUsableViewportSize(const UWorld* World, FVector2D& OutSize)
{
	const UGameViewportClient* Viewport = UVessaUIWidgetGeometryLibrary::FindGameViewport(World);
	if (!Viewport)
	{
		return false;
	}
	Viewport->GetViewportSize(OutSize);
	// One axis is enough, so 1920 by 0 passes and 0 by 0 does not. OutSize has been written by now
	// even when the answer is false.
	return std::abs(OutSize.X) > ViewportThreshold || std::abs(OutSize.Y) > ViewportThreshold;
}
// The local player's mouse in whole viewport pixels; false outside the viewport.
bool GetPlayerMousePosition(const APlayerController* Player, FVector2D& OutPosition)
{
	float X = 0.f, Y = 0.f;
	if (!Player->GetMousePosition(X, Y))
	{
		return false;
	}
	OutPosition = FVector2D(X, Y);
	return true;
}
} // namespace VessaUILayoutLibrary

FVector2D UVessaUILayoutLibrary::GetViewportSize(UObject* WorldContextObject)
{
	FVector2D Size(0, 0);
	if (const UGameViewportClient* Viewport = UVessaUIWidgetGeometryLibrary::FindGameViewport(VessaUILayoutLibrary::FindWorld(WorldContextObject)))
	{
		// Size starts at zero, and that is what the caller gets when there is no viewport.
		Viewport->GetViewportSize(Size);
	}
	return Size;
}

float UVessaUILayoutLibrary::GetViewportScale(UObject* WorldContextObject)
{
	FVector2D Size;
	if (!VessaUILayoutLibrary::GetUsableViewportSize(VessaUILayoutLibrary::FindWorld(WorldContextObject), Size))
	{
		// 1 is the neutral scale: a caller can multiply or divide by it without a check.
		return 1.f;
	}
	return GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint(static_cast<int32>(Size.X), static_cast<int32>(Size.Y)));
}

bool UVessaUILayoutLibrary::GetMousePositionOnPlatform(FVector2D& OutMousePosition)
{
	// The Slate application may be absent, as in a process without UI, and Get() must not be
	// called then.
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	OutMousePosition = FSlateApplication::Get().GetCursorPos();
	return true;
}

bool UVessaUILayoutLibrary::GetMousePositionOnViewport(UObject* WorldContextObject, FVector2D& OutMousePosition)
{
	const UWorld* World = VessaUILayoutLibrary::FindWorld(WorldContextObject);
	// Only the world's first player controller is asked; for another local player use
	// GetMousePositionScaledByDPI with that controller.
	const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	FVector2D Position;
	if (!IsValid(Player) || !VessaUILayoutLibrary::GetPlayerMousePosition(Player, Position))
	{
		return false;
	}
	// Written only on success, so a failed call leaves the caller's value alone.
	OutMousePosition = Position;
	return true;
}

bool UVessaUILayoutLibrary::GetMousePositionScaledByDPI(APlayerController* InPlayer, FVector2D& OutMousePosition)
{
	FVector2D Position;
	if (!IsValid(InPlayer) || !VessaUILayoutLibrary::GetPlayerMousePosition(InPlayer, Position))
	{
		return false;
	}
	// Stored unscaled first: without a usable viewport or scale the caller still gets true, with
	// plain pixels.
	OutMousePosition = Position;
	FVector2D Size;
	if (VessaUILayoutLibrary::GetUsableViewportSize(InPlayer->GetWorld(), Size))
	{
		const float Scale = GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(FIntPoint(static_cast<int32>(Size.X), static_cast<int32>(Size.Y)));
		// Guards the division. With a scale of 0.5, pixel 400 becomes 800 in widget units.
		if (Scale > 0.0001f)
		{
			OutMousePosition /= static_cast<double>(Scale);
		}
	}
	return true;
}

FVessaUIWidgetGeometry UVessaUILayoutLibrary::GetPlayerScreenWidgetGeometry(UObject* WorldContextObject, APlayerController* InPlayer)
{
	const UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(VessaUILayoutLibrary::FindWorld(WorldContextObject));
	UVessaWidget* Root = Screens ? Screens->GetScreenRoot(InPlayer) : nullptr;
	return Root ? UVessaUIWidgetGeometryLibrary::GetWidgetGeometry(Root) : FVessaUIWidgetGeometry();
}

bool UVessaUILayoutLibrary::ProjectWorldLocationToWidgetPosition(APlayerController* InPlayer, const FVector& InWorldLocation,
	FVector2D& OutScreenPosition, bool bPlayerViewportRelative)
{
	// The result is what the player controller projects; no DPI scale is divided out here.
	return IsValid(InPlayer) && InPlayer->ProjectWorldLocationToScreen(InWorldLocation, OutScreenPosition, bPlayerViewportRelative);
}

bool UVessaUILayoutLibrary::ProjectWorldLocationToWidgetPositionWithDistance(APlayerController* InPlayer, const FVector& InWorldLocation,
	FVector2D& OutScreenPosition, float& OutDistance, bool bPlayerViewportRelative)
{
	if (!IsValid(InPlayer))
	{
		return false;
	}
	FVector ViewLocation;
	FRotator ViewRotation;
	InPlayer->GetPlayerViewPoint(ViewLocation, ViewRotation);
	// Depth along the view direction, not straight-line distance: a point 300 ahead and 400 to the
	// side gives 300, and one behind the camera gives a negative value. It is set even if the
	// projection below fails.
	OutDistance = static_cast<float>(FVector::DotProduct(InWorldLocation - ViewLocation, ViewRotation.Vector()));
	return InPlayer->ProjectWorldLocationToScreen(InWorldLocation, OutScreenPosition, bPlayerViewportRelative);
}

void UVessaUILayoutLibrary::RemoveAllWidgets(UObject* WorldContextObject)
{
	if (UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(VessaUILayoutLibrary::FindWorld(WorldContextObject)))
	{
		Screens->RemoveAllUI();
	}
}

UVessaPanelSlot* UVessaUILayoutLibrary::SlotAsPanelSlot(UVessaWidget* InWidget)
{
	return IsValid(InWidget) ? InWidget->GetPanelSlot() : nullptr;
}
