// The canvas's camera, its size and scale against the viewport or its render target, and the
// conversions between viewport, canvas and world positions.
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Math/InverseRotationMatrix.h"
#include "UnrealClient.h"

#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// The canvas's setters count a change only when the values differ by less-or-greater, so a NaN
// never counts as one.
bool Differs(float A, float B)
{
	return A < B || A > B;
}

// Stricter than IsValid alone: an object the garbage collector has already found unreachable is
// refused too, so no call is made into one about to be destroyed.
bool IsLiveObject(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

int32 ToPixels(double Value)
{
	return VessaCanvasSizeToInt(Value);
}

}

// A size that may be non-finite or out of range counts as 0, which the under-one-pixel rule then
// refuses.
int32 VessaCanvasSizeToInt(double Value)
{
	// The test must come before the cast, because converting a NaN, an infinity or an out-of-range
	// double to int32 is undefined in C++. The two limit values themselves are refused as well.
	if (!std::isfinite(Value) || Value <= -2147483648.0 || Value >= 2147483647.0)
	{
		return 0;
	}
	// The cast drops the fraction towards zero: 1919.9 becomes 1919 and 0.9 becomes 0, which
	// callers then treat as no size.
	return static_cast<int32>(Value);
}

namespace
{
// Axis swap from the canvas's space (x depth, y right, z up) to the view's.
const FMatrix ViewAxisSwap(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));

FMatrix MakeViewMatrix(const FVector& Location, const FRotator& Rotation)
{
	FMatrix Translation;
	Translation.M[3][0] = -Location.X;
	Translation.M[3][1] = -Location.Y;
	Translation.M[3][2] = -Location.Z;
	// FMatrix transforms row vectors, so the factors apply from left to right: offset, inverse
	// rotation, axis swap. Rotating before the offset would turn points about the world origin
	// instead of the camera.
	return Translation * FInverseRotationMatrix(Rotation) * ViewAxisSwap;
}

// Finds the engine's game viewport for a world. It is refused only when both game instances are
// known and differ; with a null world, or an instance missing on either side, the engine's
// viewport is accepted as it is.
UGameViewportClient* FindGameViewport(const UWorld* World)
{
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (GEngine && GEngine->GetGameViewport())
	{
		UGameViewportClient* Viewport = GEngine->GetGameViewport();
		if (!GameInstance || !Viewport->GetGameInstance() || Viewport->GetGameInstance() == GameInstance)
		{
			return Viewport;
		}
	}
	return nullptr;
}
}

// Projection and view --------------------------------------------------------------------

FMatrix UVessaCanvas::BuildProjectionMatrix(int32 Width, int32 Height, ECameraProjectionMode Type, double HalfFovRadians, double FarPlane, double NearPlane)
{
	// A size with a zero side becomes a square, which keeps the aspect ratio below from dividing
	// by zero.
	if (Width == 0 || Height == 0)
	{
		Width = Height = 1;
	}
	FMatrix M(ForceInit);
	if (Type != ECameraProjectionMode::Orthographic)
	{
		M.M[0][0] = 1.0 / std::tan(HalfFovRadians);
		// The aspect ratio is applied to the vertical term so that the width alone follows the
		// angle. At 1920x1080 with a 90 degree field of view, M[0][0] is 1 and M[1][1] is about
		// 1.78.
		M.M[1][1] = (static_cast<double>(Width) / Height) * M.M[0][0];
		// Copies view depth into W. The projecting methods depend on this: they divide by W and
		// treat a W that is not positive as a point that cannot be projected.
		M.M[2][3] = 1.0;
		M.M[3][3] = 0.0;
		if (FarPlane != NearPlane)
		{
			// After the divide by W, depth is (z * M[2][2] + M[3][2]) / z. With near 10 and far
			// 1000, z = 10 gives 1 and z = 1000 gives 0.
			M.M[2][2] = NearPlane / (NearPlane - FarPlane);
			M.M[3][2] = FarPlane * NearPlane / (FarPlane - NearPlane);
		}
		else
		{
			// An infinite far plane.
			M.M[2][2] = 0.0;
			// Depth becomes NearPlane / z: 1 at the near plane, falling towards 0 with distance.
			// Equal near and far planes are thus the way to ask for no far limit.
			M.M[3][2] = NearPlane;
		}
		return M;
	}
	// The orthographic volume is as wide and high as the canvas, one world unit per canvas unit,
	// so a point half the width from the centre lands on the edge at 1.
	const double HalfWidth = Width * 0.5;
	const double HalfHeight = Height * 0.5;
	M.M[0][0] = HalfWidth != 0.0 ? 1.0 / HalfWidth : 1.0;
	M.M[1][1] = HalfHeight != 0.0 ? 1.0 / HalfHeight : 1.0;
	M.M[2][2] = -1.0 / (FarPlane - NearPlane);
	M.M[3][2] = FarPlane / (FarPlane - NearPlane);
	M.M[2][3] = 0.0;
	M.M[3][3] = 1.0;
	return M;
}

FMatrix UVessaCanvas::GetProjectionMatrix()
{
	// The override matrix is returned whole, so the field of view, clip planes, projection type
	// and widget size have no effect while it is on.
	if (bOverrideProjectionMatrix)
	{
		return OverrideProjectionMatrix;
	}
	const float Angle = bOverrideFovAngle ? OverrideFovAngle : FieldOfView;
	UVessaWidget* Widget = GetWidget();
	const int32 Width = Widget ? ToPixels(Widget->GetWidth()) : 0;
	const int32 Height = Widget ? ToPixels(Widget->GetHeight()) : 0;
	// Dividing by 360 halves the angle and converts degrees to radians in one step: 90 degrees
	// gives Pi / 4. With no widget the size passed is 0x0, which BuildProjectionMatrix turns into
	// a square.
	return BuildProjectionMatrix(Width, Height, ProjectionType, Angle * Pi / 360.0, FarClipPlane, NearClipPlane);
}

// Places the camera behind the widget along its local X axis, unless an override location is set.
// With no widget it is the world origin.
FVector UVessaCanvas::GetViewLocation()
{
	if (bOverrideViewLocation)
	{
		return OverrideViewLocation;
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return FVector(0.0, 0.0, 0.0);
	}
	const FTransform World = Widget->GetWorldTransform();
	const FVector Forward = World.GetRotation().RotateVector(FVector(1.0, 0.0, 0.0));
	// The distance at which the canvas's full width fills the horizontal field of view; the
	// override angle does not move the camera.
	const double Distance = ProjectionType == ECameraProjectionMode::Orthographic
		? 1000.0
		: (Widget->GetWidth() * 0.5 / std::tan(FieldOfView * Pi / 360.0)) * World.GetScale3D().X;
	return World.GetTranslation() - Forward * Distance;
}

FRotator UVessaCanvas::GetViewRotation()
{
	if (bOverrideViewRotation)
	{
		return OverrideViewRotation;
	}
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetWorldTransform().GetRotation().Rotator() : FRotator(0.0, 0.0, 0.0);
}

// Rebuilds the combined matrix on the first call after bViewProjectionDirty was raised and returns
// the cached one otherwise. It depends on the widget's transform and size as well as the camera
// settings, so whatever changes one of these has to raise the flag.
FMatrix UVessaCanvas::GetViewProjectionMatrix()
{
	if (bViewProjectionDirty)
	{
		bViewProjectionDirty = false;
		const FVector Location = GetViewLocation();
		UVessaWidget* Widget = GetWidget();
		// With no widget the stored override rotation is used even while its switch is off,
		// whereas GetViewRotation returns a zero rotation in that case.
		const FRotator Rotation = bOverrideViewRotation || !Widget ? OverrideViewRotation : Widget->GetWorldTransform().GetRotation().Rotator();
		CachedViewProjectionMatrix = MakeViewMatrix(Location, Rotation) * GetProjectionMatrix();
	}
	return CachedViewProjectionMatrix;
}

int32 UVessaCanvas::GetViewportControllerId()
{
	ULocalPlayer* Player = GetViewportLocalPlayer();
	FIntRect Rect;
	// Gives an id only for a player with a region of its own. No player, an empty region and a
	// player covering the whole viewport all give -1, because GetPlayerViewportRect returns false
	// for each of them.
	return Player && GetPlayerViewportRect(Player, GetFullViewportSize(), Rect) ? Player->GetControllerId() : -1;
}

void UVessaCanvas::SetFieldOfView(float Value)
{
	// The change is noted and the matrix marked dirty even when the value is the same; only the
	// resize and the notification wait for a real difference. The other camera setters follow the
	// same order.
	VessaGUI::NoteCanvasChange(this);
	bViewProjectionDirty = true;
	if (Differs(Value, FieldOfView))
	{
		FieldOfView = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetNearClipPlane(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	bViewProjectionDirty = true;
	if (Differs(Value, NearClipPlane))
	{
		NearClipPlane = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetFarClipPlane(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	bViewProjectionDirty = true;
	if (Differs(Value, FarClipPlane))
	{
		FarClipPlane = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetProjectionType(ECameraProjectionMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	bViewProjectionDirty = true;
	if (Value != ProjectionType)
	{
		ProjectionType = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetProjectionParameters(ECameraProjectionMode InProjectionType, float InFovAngle, float InNearClipPlane, float InFarClipPlane)
{
	VessaGUI::NoteCanvasChange(this);
	// The comparison has to come before the assignments below, which overwrite the old values. The
	// four values are stored whatever the outcome, so unlike in the single setters a NaN is stored
	// here, though it does not count as a change by itself.
	const bool bChanged = InProjectionType != ProjectionType || Differs(InFovAngle, FieldOfView) || Differs(InNearClipPlane, NearClipPlane)
		|| Differs(InFarClipPlane, FarClipPlane);
	ProjectionType = InProjectionType;
	FieldOfView = InFovAngle;
	NearClipPlane = InNearClipPlane;
	FarClipPlane = InFarClipPlane;
	bViewProjectionDirty = true;
	if (bChanged)
	{
		NotifyVisualsOfSettingsChange();
	}
}

// The overrides keep their value while switched off, for when they are switched on later.
void UVessaCanvas::SetOverrideFovAngle(bool Override, float Value)
{
	VessaGUI::NoteCanvasChange(this);
	OverrideFovAngle = Value;
	bOverrideFovAngle = Override;
	bViewProjectionDirty = true;
}

void UVessaCanvas::SetOverrideProjectionMatrix(bool Override, const FMatrix& Value)
{
	VessaGUI::NoteCanvasChange(this);
	OverrideProjectionMatrix = Value;
	bOverrideProjectionMatrix = Override;
	bViewProjectionDirty = true;
}

void UVessaCanvas::SetOverrideViewLocation(bool Override, const FVector& Value)
{
	VessaGUI::NoteCanvasChange(this);
	OverrideViewLocation = Value;
	bOverrideViewLocation = Override;
	bViewProjectionDirty = true;
}

void UVessaCanvas::SetOverrideViewRotation(bool Override, const FRotator& Value)
{
	VessaGUI::NoteCanvasChange(this);
	OverrideViewRotation = Value;
	bOverrideViewRotation = Override;
	bViewProjectionDirty = true;
}

// Conversions ----------------------------------------------------------------------------

bool UVessaCanvas::ConvertPositionFromViewportToCanvas(const FVector2D& InPosition, FVector2D& Result)
{
	if (!IsRootCanvas())
	{
		return false;
	}
	const double X = InPosition.X - ViewportOrigin.X;
	const double Y = InPosition.Y - ViewportOrigin.Y;
	const double H = CanvasPixelSize.Y;
	switch (ScaleMode)
	{
	case EVessaCanvasScaleMode::ConstantPixelSize:
		Result = FVector2D(X, H - Y);
		return true;
	case EVessaCanvasScaleMode::ScaleWithScreenSize:
		// With origin (960, 0), pixel size 960x1080 and scale 0.5, the pixel (1440, 270) becomes
		// (480 / 0.5, 810 / 0.5) = (960, 1620).
		Result = FVector2D(X / CanvasScale, (H - Y) / CanvasScale);
		return true;
	case EVessaCanvasScaleMode::Custom:
		// The scale object gets the position relative to the region but with Y still down; the
		// flip and the scaling are its own task.
		return IsLiveObject(CustomScale) && CustomScale->ConvertPositionFromViewportToCanvas(FVector2D(X, Y), Result);
	default:
		// Engine DPI scaling has no inverse here.
		return false;
	}
}

bool UVessaCanvas::ConvertPositionFromCanvasToViewport(const FVector2D& InPosition, FVector2D& Result)
{
	if (!IsRootCanvas())
	{
		return false;
	}
	const double H = CanvasPixelSize.Y;
	switch (ScaleMode)
	{
	case EVessaCanvasScaleMode::ConstantPixelSize:
		Result = FVector2D(ViewportOrigin.X + InPosition.X, H - InPosition.Y + ViewportOrigin.Y);
		return true;
	case EVessaCanvasScaleMode::ScaleWithScreenSize:
		// The exact reverse of the other direction: with origin (960, 0), height 1080 and scale
		// 0.5, canvas (960, 1620) goes back to pixel (480 + 960, 1080 - 810) = (1440, 270).
		Result = FVector2D(CanvasScale * InPosition.X + ViewportOrigin.X, H - CanvasScale * InPosition.Y + ViewportOrigin.Y);
		return true;
	case EVessaCanvasScaleMode::Custom:
	{
		// The object writes to a copy, so Result keeps the caller's value if the conversion fails.
		FVector2D Converted = Result;
		if (!IsLiveObject(CustomScale) || !CustomScale->ConvertPositionFromCanvasToViewport(InPosition, Converted))
		{
			return false;
		}
		Result = Converted + FVector2D(ViewportOrigin.X, ViewportOrigin.Y);
		return true;
	}
	default:
		return false;
	}
}

// Projects a world position with the canvas's own camera. The result is in canvas units from the
// bottom left of the canvas's viewport region; ViewportOrigin is not added.
bool UVessaCanvas::Project3DToScreen(const FVector& Position3D, FVector2D& OutPosition2D)
{
	if (!IsRootCanvas())
	{
		return false;
	}
	const FVector4 C = GetViewProjectionMatrix().TransformFVector4(FVector4(Position3D.X, Position3D.Y, Position3D.Z, 1.0));
	// Written as a negated test so that a NaN is refused along with zero and negative W, which a
	// perspective view gives for points at or behind the camera.
	if (!(C.W > 0.0))
	{
		return false;
	}
	const double Inverse = static_cast<float>(1.0 / C.W);
	double U = (C.X * Inverse + 1.0) * 0.5;
	// V is not flipped: clip space has Y up, so 0 is the bottom edge, matching canvas positions.
	double V = (C.Y * Inverse + 1.0) * 0.5;
	const FIntPoint Size = GetViewportSize();
	U *= Size.X;
	V *= Size.Y;
	OutPosition2D = FVector2D(U / CanvasScale, V / CanvasScale);
	return true;
}

bool UVessaCanvas::ProjectWorldToScreenWithViewProjectionMatrix(const FMatrix& InViewProjectionMatrix, const FVector2D& InViewportSize, const FVector& InPosition, FVector2D& OutPosition2D)
{
	const FVector4 C = InViewProjectionMatrix.TransformFVector4(FVector4(InPosition.X, InPosition.Y, InPosition.Z, 1.0));
	if (!(C.W > 0.0))
	{
		return false;
	}
	const double Inverse = static_cast<float>(1.0 / C.W);
	// Y measured upwards from the bottom edge, as canvas positions are.
	OutPosition2D = FVector2D(((C.X * Inverse + 1.0) * 0.5) * InViewportSize.X,
		InViewportSize.Y - (0.5 - C.Y * Inverse * 0.5) * InViewportSize.Y);
	return true;
}

bool UVessaCanvas::ProjectWorldToAnchoredPosition(APlayerController* Player, const FVector& InWorldLocation, FVector2D& OutAnchoredPosition)
{
	// Cleared before the checks, so a failed call leaves zero and not the caller's old value.
	OutAnchoredPosition = FVector2D(0.0, 0.0);
	UVessaWidget* Widget = GetWidget();
	if (!IsRootCanvas() || !IsLiveObject(Player) || !Widget)
	{
		return false;
	}
	FVector2D Pixels;
	FVector2D Canvas;
	// The last argument asks for pixels relative to the whole viewport, not the player's part of
	// it. ConvertPositionFromViewportToCanvas subtracts ViewportOrigin itself, so relative pixels
	// would have the offset removed twice.
	if (!Player->ProjectWorldLocationToScreen(InWorldLocation, Pixels, false) || !ConvertPositionFromViewportToCanvas(Pixels, Canvas))
	{
		return false;
	}
	// Moves the origin from the bottom left corner to the middle of the canvas: on a 1920x1080
	// canvas the position (1920, 1080) becomes (960, 540).
	OutAnchoredPosition = Canvas - FVector2D(Widget->GetWidth() * 0.5, Widget->GetHeight() * 0.5);
	return true;
}

namespace
{
// The player's projection over its part of the game viewport, with the view of the camera.
bool GetPlayerCameraView(APlayerController* Player, UCameraComponent* PlayerCamera, FMatrix& OutViewProjection, FIntRect& OutViewRect)
{
	if (!IsLiveObject(Player) || !IsLiveObject(PlayerCamera))
	{
		return false;
	}
	const ULocalPlayer* LocalPlayer = Player->GetLocalPlayer();
	UGameViewportClient* Viewport = LocalPlayer ? LocalPlayer->ViewportClient.Get() : nullptr;
	// A local player without a viewport client of its own falls back to the engine's game
	// viewport.
	if (!Viewport && LocalPlayer)
	{
		Viewport = FindGameViewport(Player->GetWorld());
	}
	FSceneViewProjectionData Data;
	// Viewport can be set only when LocalPlayer is, so testing Viewport first also guards the call
	// through LocalPlayer.
	if (!Viewport || !LocalPlayer->GetProjectionData(Viewport->GetViewportSizeInt(), Data))
	{
		return false;
	}
	// Only the projection comes from the player. Location and rotation are those of the component
	// passed in, which need not be the camera the player is looking through.
	OutViewProjection = MakeViewMatrix(PlayerCamera->GetComponentLocation(), PlayerCamera->GetComponentRotation()) * Data.ProjectionMatrix;
	OutViewRect = Data.GetConstrainedViewRect();
	return true;
}
}

bool UVessaCanvas::BuildViewProjectionMatrixForPlayerCamera(APlayerController* Player, UCameraComponent* PlayerCamera, FMatrix& OutViewProjectionMatrix)
{
	FIntRect Rect;
	return GetPlayerCameraView(Player, PlayerCamera, OutViewProjectionMatrix, Rect);
}

bool UVessaCanvas::ProjectWorldToScreenWithPlayerCamera(APlayerController* Player, UCameraComponent* PlayerCamera, const FVector& InPosition, FVector2D& OutPosition2D)
{
	FMatrix ViewProjection;
	FIntRect Rect;
	if (!GetPlayerCameraView(Player, PlayerCamera, ViewProjection, Rect))
	{
		return false;
	}
	const FVector4 C = ViewProjection.TransformFVector4(FVector4(InPosition.X, InPosition.Y, InPosition.Z, 1.0));
	if (!(C.W > 0.0))
	{
		return false;
	}
	const double Inverse = 1.0 / C.W;
	// Viewport pixels, Y down, as the engine's own projection gives them.
	OutPosition2D = FVector2D(((C.X * Inverse + 1.0) * 0.5) * Rect.Width() + Rect.Min.X, (0.5 - C.Y * Inverse * 0.5) * Rect.Height() + Rect.Min.Y);
	return true;
}

// Viewport -------------------------------------------------------------------------------

FIntPoint UVessaCanvas::GetFullViewportSize()
{
	if (bHasOverrideViewportSize)
	{
		return OverrideViewportSize;
	}
	UWorld* World = GetWorld();
	if (World && RenderMode == EVessaRenderMode::ScreenSpaceOverlay)
	{
		if (UGameViewportClient* Viewport = FindGameViewport(World))
		{
			return Viewport->GetViewportSizeInt();
		}
	}
	else if (World && RenderMode == EVessaRenderMode::RenderTarget)
	{
		UTextureRenderTarget2D* Target = RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get();
		if (IsValid(Target))
		{
			// A resolution scale below 1 means the target holds fewer pixels than the area it
			// stands for: a target 1024 wide at scale 0.5 counts as 2048.
			return FIntPoint(ToPixels(Target->SizeX * (1.0 / RenderTargetResolutionScale)), ToPixels(Target->SizeY * (1.0 / RenderTargetResolutionScale)));
		}
	}
	// Reached in the other render modes and when no world, viewport or target is found. The size
	// is kept positive, so code that divides by it or tests it still has something to work with.
	return FIntPoint(2, 2);
}

ULocalPlayer* UVessaCanvas::GetViewportLocalPlayer()
{
	// An index of -1 means the canvas belongs to no player. Players have regions only in the game
	// viewport, so the other render modes and a canvas forced into a target have none either.
	if (ViewportPlayerIndex == -1 || RenderMode != EVessaRenderMode::ScreenSpaceOverlay || bForceRenderToTarget)
	{
		return nullptr;
	}
	UWorld* World = GetWorld();
	UGameInstance* GameInstance = World && World->IsGameWorld() ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetLocalPlayerByIndex(ViewportPlayerIndex) : nullptr;
}

// Turns the player's Origin and Size, which are fractions of the viewport, into a pixel rectangle.
// At 1920x1080, an origin of (0.5, 0) and a size of (0.5, 1) give (960, 0) to (1920, 1080). False
// means that callers should use the whole viewport; OutRect may have been written even then.
bool UVessaCanvas::GetPlayerViewportRect(const ULocalPlayer* Player, FIntPoint ViewportSize, FIntRect& OutRect)
{
	if (!Player || ViewportSize.X <= 0 || ViewportSize.Y <= 0 || !(Player->Size.X > 0.0) || !(Player->Size.Y > 0.0))
	{
		return false;
	}
	const int32 Width = ToPixels(ViewportSize.X * Player->Size.X);
	const int32 Height = ToPixels(ViewportSize.Y * Player->Size.Y);
	const int32 Left = ToPixels(ViewportSize.X * Player->Origin.X);
	const int32 Top = ToPixels(ViewportSize.Y * Player->Origin.Y);
	// A small fraction can truncate to zero pixels even though it passed the test above.
	if (Width <= 0 || Height <= 0)
	{
		return false;
	}
	OutRect = FIntRect(Left, Top, Left + Width, Top + Height);
	// A player covering the whole viewport has no region of its own.
	return !(OutRect == FIntRect(0, 0, ViewportSize.X, ViewportSize.Y));
}

FIntRect UVessaCanvas::GetViewportRect()
{
	const FIntPoint Full = GetFullViewportSize();
	FIntRect Rect;
	if (GetPlayerViewportRect(GetViewportLocalPlayer(), Full, Rect))
	{
		return Rect;
	}
	return FIntRect(0, 0, Full.X, Full.Y);
}

FIntPoint UVessaCanvas::GetViewportSize()
{
	const FIntRect Rect = GetViewportRect();
	return FIntPoint(Rect.Max.X - Rect.Min.X, Rect.Max.Y - Rect.Min.Y);
}

bool UVessaCanvas::IsPositionInPlayerViewport(const FVector2D& Position)
{
	FIntRect Rect;
	// With no separate region there is nothing to exclude, so each position counts as inside.
	if (!GetPlayerViewportRect(GetViewportLocalPlayer(), GetFullViewportSize(), Rect))
	{
		return true;
	}
	// Minimum edges are inside and maximum edges outside, so two players side by side never both
	// claim a shared border: with a split at 960, X = 960 belongs to the right one.
	return Rect.Min.X <= Position.X && Position.X < Rect.Max.X && Rect.Min.Y <= Position.Y && Position.Y < Rect.Max.Y;
}

bool UVessaCanvas::IsInsideViewRect(const FVector2D& Position)
{
	const FIntRect Rect = GetViewRect();
	// Without a world or with an empty rectangle no position can be judged, so none is rejected.
	if (!GetWorld() || Rect.Width() <= 0 || Rect.Height() <= 0)
	{
		return true;
	}
	return Rect.Min.X <= Position.X && Position.X < Rect.Max.X && Rect.Min.Y <= Position.Y && Position.Y < Rect.Max.Y;
}

void UVessaCanvas::SetViewportPlayerIndex(int32 InLocalPlayerIndex)
{
	VessaGUI::NoteCanvasChange(this);
	// Negative values are folded into -1 before the comparison, so passing -5 while the index is
	// already -1 changes nothing.
	const int32 Value = InLocalPlayerIndex < 0 ? -1 : InLocalPlayerIndex;
	if (Value == ViewportPlayerIndex)
	{
		return;
	}
	ViewportPlayerIndex = Value;
	bViewProjectionDirty = true;
	UpdateCanvasSize();
	UVessaUIManagerWorldSubsystem::BumpRevision(this);
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::BindViewportResized()
{
	bViewProjectionDirty = true;
	if (!IsRootCanvas() || (RenderMode != EVessaRenderMode::ScreenSpaceOverlay && RenderMode != EVessaRenderMode::RenderTarget))
	{
		return;
	}
	// The event reports later resizes only, so the current size has to be picked up here.
	UpdateCanvasSize();
	if (RenderMode == EVessaRenderMode::ScreenSpaceOverlay && FindGameViewport(GetWorld()))
	{
		// Removing the earlier handle first lets this method run repeatedly without leaving a
		// second handler behind. The weak binding stops the handler from running once the canvas
		// is gone.
		FViewport::ViewportResizedEvent.Remove(ViewportResizedHandle);
		// The engine's one event for every viewport: the handler does not ask which.
		ViewportResizedHandle = FViewport::ViewportResizedEvent.AddWeakLambda(this, [this](FViewport*, uint32) { UpdateCanvasSize(); });
	}
}

void UVessaCanvas::UnbindViewportResized()
{
	// An unbound canvas goes back to a neutral scale, and the hierarchy stamp is bumped because
	// the scale may have changed.
	CanvasScale = 1.0f;
	VessaGUI::BumpHierarchyStamp();
	if (ViewportResizedHandle.IsValid())
	{
		FViewport::ViewportResizedEvent.Remove(ViewportResizedHandle);
	}
	ViewportResizedHandle.Reset();
}

// Size and scale -------------------------------------------------------------------------

void UVessaCanvas::UpdateCanvasSize()
{
	FIntRect Region;
	if (bHasOverrideViewportSize)
	{
		if (!GetPlayerViewportRect(GetViewportLocalPlayer(), OverrideViewportSize, Region))
		{
			Region = FIntRect(0, 0, OverrideViewportSize.X, OverrideViewportSize.Y);
		}
	}
	else
	{
		// Tested before the root check, so a canvas forced into a target takes its pixel size from
		// that target even when it is not the root.
		if (bForceRenderToTarget)
		{
			UpdateRenderTargetCanvasSize();
			return;
		}
		if (!IsRootCanvas())
		{
			return;
		}
		if (RenderMode == EVessaRenderMode::RenderTarget)
		{
			UpdateRenderTargetCanvasSize();
			return;
		}
		if (RenderMode != EVessaRenderMode::ScreenSpaceOverlay)
		{
			return;
		}
		Region = GetViewportRect();
	}
	// Both values must be stored before the call below: it reads CanvasPixelSize and not a
	// parameter.
	CanvasPixelSize = FIntPoint(Region.Max.X - Region.Min.X, Region.Max.Y - Region.Min.Y);
	ViewportOrigin = Region.Min;
	ApplyCanvasSizeAndScale();
}

void UVessaCanvas::UpdateRenderTargetCanvasSize()
{
	// A render target has no player regions, so the origin is reset even when the method then
	// returns early.
	ViewportOrigin = FIntPoint(0, 0);
	// In this mode the target follows the canvas; sizing the canvas from the target as well would
	// make each depend on the other.
	if (RenderTargetSizeMode == EVessaCanvasRenderTargetSizeMode::RenderTargetFitToCanvas)
	{
		return;
	}
	UTextureRenderTarget2D* Target = RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get();
	if (!IsValid(Target))
	{
		return;
	}
	// A resolution scale of zero makes the quotient infinite, which ToPixels turns into 0, and
	// ApplyCanvasSizeAndScale then refuses the size.
	CanvasPixelSize = FIntPoint(ToPixels(Target->SizeX / RenderTargetResolutionScale), ToPixels(Target->SizeY / RenderTargetResolutionScale));
	ApplyCanvasSizeAndScale();
}

// Resizes the widget and sets CanvasScale from the stored pixel size, then marks everything for
// redrawing. It does nothing below one pixel, without a widget, on a canvas that is not the root,
// or in other render modes, so setters can call it without checking first.
void UVessaCanvas::ApplyCanvasSizeAndScale()
{
	UVessaWidget* Widget = GetWidget();
	if (CanvasPixelSize.X < 1 || CanvasPixelSize.Y < 1 || !Widget || !IsRootCanvas()
		|| (RenderMode != EVessaRenderMode::ScreenSpaceOverlay && RenderMode != EVessaRenderMode::RenderTarget))
	{
		return;
	}
	FVector2D Size;
	float Scale = 1.0f;
	CalculateCanvasSizeAndScale(CanvasPixelSize, Size, Scale);
	Widget->SetWidth(static_cast<float>(Size.X));
	Widget->SetHeight(static_cast<float>(Size.Y));
	CanvasScale = Scale;
	VessaGUI::BumpHierarchyStamp();
	Widget->MarkAllDirty();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls);
	MarkWidgetDirty(nullptr, true);
}

// Computes the canvas size in its own units and the pixels per unit for a viewport size. It
// changes no member, and both outputs are always filled, starting from the plain pixel size at
// scale 1.
void UVessaCanvas::CalculateCanvasSizeAndScale(FIntPoint ViewportSize, FVector2D& OutSize, float& OutScale)
{
	OutSize = FVector2D(ViewportSize.X, ViewportSize.Y);
	OutScale = 1.0f;
	if (ViewportSize.X <= 0 || ViewportSize.Y <= 0)
	{
		return;
	}
	const double X = ViewportSize.X;
	const double Y = ViewportSize.Y;
	const double RX = ReferenceResolution.X;
	const double RY = ReferenceResolution.Y;
	switch (ScaleMode)
	{
	case EVessaCanvasScaleMode::ScaleWithScreenSize:
		if (ScreenMatchMode == EVessaCanvasScreenMatchMode::MatchWidthOrHeight)
		{
			// Each ratio in double, rounded to single; the blends are single precision and
			// linear, so size and scale are interpolated apart.
			const float M = MatchFromWidthToHeight;
			const float WidthAtHeight = static_cast<float>(RY * X / Y);
			const float HeightAtWidth = static_cast<float>(RX * Y / X);
			const float ScaleAtWidth = static_cast<float>(X / RX);
			const float ScaleAtHeight = static_cast<float>(Y / RY);
			const float FRX = static_cast<float>(RX);
			const float FRY = static_cast<float>(RY);
			// M = 0 keeps the reference width and M = 1 the reference height. For reference
			// 1920x1080, viewport 1280x1024 and M = 0.5, the size is the midpoint of 1920x1536 and
			// 1350x1080, or 1635x1308, at a scale of about 0.807. Between the ends, size times
			// scale is therefore not exactly the viewport size.
			OutSize = FVector2D(FRX + (WidthAtHeight - FRX) * M, HeightAtWidth + (FRY - HeightAtWidth) * M);
			OutScale = ScaleAtWidth + (ScaleAtHeight - ScaleAtWidth) * M;
		}
		else
		{
			const float Aspect = static_cast<float>(X) / static_cast<float>(Y);
			const float ReferenceAspect = static_cast<float>(RX) / static_cast<float>(RY);
			const bool bWider = Aspect > ReferenceAspect;
			// For reference 1920x1080 and viewport 2560x1080, Expand keeps the reference width and
			// gives 1920x810 at scale 1.33; the other mode keeps the height and gives 2560x1080 at
			// scale 1. With equal aspects both branches agree.
			const bool bMatchWidth = ScreenMatchMode == EVessaCanvasScreenMatchMode::Expand ? bWider : !bWider;
			if (bMatchWidth)
			{
				OutSize = FVector2D(static_cast<float>(RX), static_cast<float>(RX) / Aspect);
				OutScale = static_cast<float>(X) / static_cast<float>(RX);
			}
			else
			{
				OutSize = FVector2D(static_cast<float>(RY) * Aspect, static_cast<float>(RY));
				OutScale = static_cast<float>(Y) / static_cast<float>(RY);
			}
		}
		break;
	case EVessaCanvasScaleMode::ScaleWithEngineDPI:
	{
		float S = GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(ViewportSize);
		// Catches zero, tiny, negative and NaN scales before 1 / S is taken. At S = 1.5 a
		// 1920x1080 viewport gives a 1280x720 canvas.
		if (!(S > 0.0001f))
		{
			S = 1.0f;
		}
		OutScale = S;
		OutSize = FVector2D(static_cast<float>(X) * (1.0f / S), static_cast<float>(Y) * (1.0f / S));
		break;
	}
	case EVessaCanvasScaleMode::Custom:
		// Without a live scale object this is constant pixel size.
		if (IsLiveObject(CustomScale))
		{
			// Both values start at the plain pixel size, so an output the scale object leaves
			// alone keeps a usable value.
			FIntPoint Size = ViewportSize;
			float Scale = 1.0f;
			CustomScale->CalculateSizeAndScale(this, ViewportSize, Size, Scale);
			OutSize = FVector2D(Size.X, Size.Y);
			OutScale = Scale;
		}
		break;
	default:
		break;
	}
	// A reference resolution that is not positive, or a custom scale of zero, gives an infinite,
	// NaN or negative scale: every position on the canvas would be divided by it. The canvas keeps
	// the viewport's pixel size instead and says why.
	if (!(OutScale > 0.0f) || !std::isfinite(OutScale) || !(OutSize.X > 0.0) || !(OutSize.Y > 0.0) || !std::isfinite(OutSize.X)
		|| !std::isfinite(OutSize.Y))
	{
		UE_LOG(LogVessaGUI, Warning, TEXT("%s: the scale settings give no usable scale (reference resolution %gx%g); the canvas keeps the viewport's pixel size"),
			*GetPathName(), ReferenceResolution.X, ReferenceResolution.Y);
		OutSize = FVector2D(ViewportSize.X, ViewportSize.Y);
		OutScale = 1.0f;
	}
}

// Setters --------------------------------------------------------------------------------

void UVessaCanvas::SetCustomScale(UVessaCanvasCustomScale* Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == CustomScale)
	{
		return;
	}
	CustomScale = Value;
	// Init must come before ApplyCanvasSizeAndScale, which asks the object for a size and scale
	// when the mode is Custom. A null value is accepted and simply removes the object.
	if (IsLiveObject(CustomScale))
	{
		CustomScale->Init(this);
	}
	if (ScaleMode == EVessaCanvasScaleMode::Custom)
	{
		ApplyCanvasSizeAndScale();
	}
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetScaleMode(EVessaCanvasScaleMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value != ScaleMode)
	{
		ScaleMode = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetScreenMatchMode(EVessaCanvasScreenMatchMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value != ScreenMatchMode)
	{
		ScreenMatchMode = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetMatchFromWidthToHeight(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Differs(Value, MatchFromWidthToHeight))
	{
		MatchFromWidthToHeight = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetReferenceResolution(const FVector2D& Value)
{
	VessaGUI::NoteCanvasChange(this);
	// A change on either axis is enough. As with Differs, a NaN component never counts as a
	// change.
	if (Value.X < ReferenceResolution.X || Value.X > ReferenceResolution.X || Value.Y < ReferenceResolution.Y || Value.Y > ReferenceResolution.Y)
	{
		ReferenceResolution = Value;
		ApplyCanvasSizeAndScale();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetScreenSpaceRenderScale(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	// NaN is handled first because clamping works by comparisons, which a NaN fails. The clamped
	// value is the one compared, so asking for 2.0 while the scale is 1.0 changes nothing.
	const float Clamped = std::isnan(Value) ? 1.0f : FMath::Clamp(Value, 0.1f, 1.0f);
	if (!Differs(Clamped, ScreenSpaceRenderScale))
	{
		return;
	}
	ScreenSpaceRenderScale = Clamped;
	AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkAllDirty();
	}
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetRenderTargetResolutionScale(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (!Differs(Value, RenderTargetResolutionScale))
	{
		return;
	}
	RenderTargetResolutionScale = Value;
	AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
	// The canvas size is the target's size divided by this scale, so it has to be measured again.
	// The value is stored without clamping.
	UpdateCanvasSize();
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkAllDirty();
	}
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetRenderTargetSizeMode(EVessaCanvasRenderTargetSizeMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value != RenderTargetSizeMode)
	{
		RenderTargetSizeMode = Value;
		AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
		// Switching to RenderTargetFitToCanvas leaves CanvasPixelSize as it was, since
		// UpdateRenderTargetCanvasSize returns before measuring the target.
		UpdateCanvasSize();
		NotifyVisualsOfSettingsChange();
	}
}

void UVessaCanvas::SetRenderTarget(UTextureRenderTarget2D* Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == RenderTarget)
	{
		return;
	}
	RenderTarget = Value;
	if (IsRootCanvas())
	{
		// A new target holds nothing of this canvas yet and may have any size: it is sized and
		// drawn by the next update even when nothing else changed.
		AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
		UpdateCanvasSize();
	}
	// Listeners get the target now in effect: clearing RenderTarget hands them AutoRenderTarget,
	// which may be null. The broadcast follows the resize, so they see the canvas after it was
	// measured again.
	OnRenderTargetChanged.Broadcast(RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get());
	NotifyVisualsOfSettingsChange();
}
