/*
 * Shows the render target of another canvas as an image on this widget. Subscriptions to that
 * canvas keep the texture and size current, and bSubscribed lets the several lifecycle hooks ask
 * for them without binding twice. Normally the picture is a simple quad with this visual's
 * material. With group blending on and no material set, GetOwnSectionData describes it instead as
 * a section with its own blend mode and opacity.
 */
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaUISectionData.h"

UVessaCanvasRenderTargetPreviewer::~UVessaCanvasRenderTargetPreviewer() = default;

UTexture* UVessaCanvasRenderTargetPreviewer::GetPreviewTexture() const
{
	UVessaCanvas* Previewed = Canvas.Get();
	// A canvas that isn't really rendering to a target has no picture to show, even if a target is
	// still assigned to it.
	if (!IsValid(Previewed) || Previewed->GetActualRenderMode() != EVessaRenderMode::RenderTarget)
	{
		return nullptr;
	}
	// The canvas's own target comes first; the actual one is the fallback when none is set on it.
	if (UTextureRenderTarget2D* Own = Previewed->GetRenderTarget())
	{
		return Own;
	}
	return Previewed->GetActualRenderTarget();
}

UTexture* UVessaCanvasRenderTargetPreviewer::GetTextureToCreateGeometry()
{
	return GetPreviewTexture();
}

void UVessaCanvasRenderTargetPreviewer::SubscribeToCanvas()
{
	UVessaCanvas* Previewed = Canvas.Get();
	// Leaving the flag unset for an invalid canvas lets a later hook try again.
	if (bSubscribed || !IsValid(Previewed))
	{
		return;
	}
	bSubscribed = true;
	// A new, made or resized target is a new picture and perhaps a new size; a canvas that
	// starts or stops rendering to a target changes whether there is a picture at all.
	Previewed->OnRenderTargetChanged.AddWeakLambda(this, [this](UTextureRenderTarget2D*) { OnPreviewTargetChanged(); });
	Previewed->OnActualRenderModeChanged.AddWeakLambda(this, [this](UVessaCanvas*, EVessaRenderMode, EVessaRenderMode) { OnPreviewTargetChanged(); });
	// Changes made before the binding sent no notice here, so the current state is read once by
	// hand.
	OnPreviewTargetChanged();
}

void UVessaCanvasRenderTargetPreviewer::UnsubscribeFromCanvas()
{
	if (!bSubscribed)
	{
		return;
	}
	// Cleared even if the canvas is already gone; otherwise SubscribeToCanvas would refuse to bind
	// to the next one.
	bSubscribed = false;
	if (UVessaCanvas* Previewed = Canvas.Get(); IsValid(Previewed))
	{
		Previewed->OnRenderTargetChanged.RemoveAll(this);
		Previewed->OnActualRenderModeChanged.RemoveAll(this);
		MarkTextureDirty();
	}
}

void UVessaCanvasRenderTargetPreviewer::OnPreviewTargetChanged()
{
	MarkTextureDirty();
	UpdatePreviewSize();
}

void UVessaCanvasRenderTargetPreviewer::UpdatePreviewSize()
{
	UVessaCanvas* Previewed = Canvas.Get();
	if (!IsValid(Previewed))
	{
		return;
	}
	// The size follows the canvas's target whatever its render mode.
	UTextureRenderTarget2D* Target = Previewed->GetRenderTarget();
	if (!Target)
	{
		Target = Previewed->GetActualRenderTarget();
	}
	if (!Target)
	{
		return;
	}
	SpriteInfo.Width = uint16(Target->SizeX);
	SpriteInfo.Height = uint16(Target->SizeY);
	// The quad spans the whole target, so the UVs are always the full range and just the pixel
	// size varies.
	SpriteInfo.MinUV = FVector2f(0.0f, 0.0f);
	SpriteInfo.MaxUV = FVector2f(1.0f, 1.0f);
	MarkVertexUVDirty();
}

void UVessaCanvasRenderTargetPreviewer::SetPreviewCanvas(UVessaCanvas* value)
{
	if (Canvas.Get() == value)
	{
		return;
	}
	// Has to come before the assignment, because the handlers are removed through Canvas, which
	// must still refer to the old one.
	UnsubscribeFromCanvas();
	Canvas = value;
	SubscribeToCanvas();
	// Needed when the new canvas is null: SubscribeToCanvas does nothing then, and the old picture
	// would stay.
	MarkTextureDirty();
	UpdatePreviewSize();
}

void UVessaCanvasRenderTargetPreviewer::RefreshOwnSection()
{
	// A custom material does its own drawing, so it rules out the separate section even with group
	// blending on.
	const bool bOwn = bGroupBlendEnabled && !Material;
	if (bOwn != bOwnSection)
	{
		bOwnSection = bOwn;
		MarkMaterialDirty();
	}
}

void UVessaCanvasRenderTargetPreviewer::SetPreviewMaterial(UMaterialInterface* value)
{
	if (Material != value)
	{
		Material = value;
		MarkMaterialDirty();
	}
	RefreshOwnSection();
}

void UVessaCanvasRenderTargetPreviewer::SetGroupBlend(bool bEnabled, EVessaUIBlendMode Mode, float Opacity)
{
	Opacity = FMath::Clamp(Opacity, 0.0f, 1.0f);
	// Compared before the fields are overwritten. A change of bEnabled isn't counted here, since
	// it shows up through bOwn below.
	const bool bChanged = Mode != GroupBlendMode || Opacity != GroupOpacity;
	GroupOpacity = Opacity;
	bGroupBlendEnabled = bEnabled;
	GroupBlendMode = Mode;
	const bool bOwn = bEnabled && !Material;
	if (bOwn != bOwnSection)
	{
		// Entering or leaving the separate section changes how this visual is drawn, so the
		// material is marked dirty, not just the canvas.
		bOwnSection = bOwn;
		MarkMaterialDirty();
	}
	else if (bChanged)
	{
		// The section's draw calls stay; only what they composite with changes.
		UVessaWidget* Widget = GetWidget();
		if (UVessaCanvas* RenderCanvas = Widget ? Widget->GetRenderCanvas() : nullptr)
		{
			RenderCanvas->MarkAllDirty(false);
		}
	}
}

// Fills OutData and returns true just when there is something to composite: a target, a canvas to
// draw on and a widget with a positive size. On false, OutData is untouched.
bool UVessaCanvasRenderTargetPreviewer::GetOwnSectionData(FVessaUISectionData& OutData)
{
	if (!bOwnSection)
	{
		return false;
	}
	UTexture* Target = GetPreviewTexture();
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* RenderCanvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	UVessaWidget* CanvasWidget = RenderCanvas ? RenderCanvas->GetWidget() : nullptr;
	// The negated comparisons also refuse NaN, and zero sizes would break the divisions by Width
	// and Height below.
	if (!Target || !CanvasWidget || !(Widget->GetWidth() > 0.0f) || !(Widget->GetHeight() > 0.0f))
	{
		return false;
	}
	OutData.bCustomContent = 1;
	OutData.BlendMode = uint8(GroupBlendMode);
	OutData.Opacity = GetFinalAlpha01() * GroupOpacity;
	OutData.Textures = FVessaDrawTextureSet();
	OutData.Textures.MainTexture = Target;
	OutData.Textures.bHasDrawTextures = 1;
	const FMatrix CanvasWorld = CanvasWidget->GetWorldTransform().ToMatrixWithScale();
	const FMatrix PreviewWorld = Widget->GetWorldTransform().ToMatrixWithScale();
	OutData.LayerTransform = CanvasWorld;

	// The widget's rectangle: (left, bottom) and (right, top) around its pivot.
	const double Width = Widget->GetWidth();
	const double Height = Widget->GetHeight();
	// A 200 by 100 widget with its pivot at (0.5, 0.5) runs from (-100, -50) to (100, 50).
	const FVector2D Min(-Widget->GetPivot().X * Width, -Widget->GetPivot().Y * Height);
	const FVector2D Max(Min.X + Width, Min.Y + Height);
	// Local (depth, y, z) to (u, v, depth, 1): u grows to the right, v downwards from the top.
	FMatrix UV(FMatrix::Identity);
	// Unreal multiplies row vectors from the left, so M[3] holds the translation. In the 200 by
	// 100 example y = -100 gives u = 0 and y = 100 gives u = 1, while z = 50 gives v = 0 and z =
	// -50 gives v = 1.
	UV.M[0][0] = 0.0;
	UV.M[1][0] = 1.0 / Width;
	UV.M[3][0] = -Min.X / Width;
	UV.M[1][1] = 0.0;
	UV.M[2][1] = -1.0 / Height;
	UV.M[3][1] = Max.Y / Height;
	UV.M[2][2] = 0.0;
	UV.M[0][2] = 1.0;
	// Reads from left to right: canvas space to world, world to the preview's local space, then
	// local to UV. Another order would give a different mapping.
	const FMatrix CanvasToUV = CanvasWorld * PreviewWorld.Inverse() * UV;
	for (int32 R = 0; R < 4; ++R)
	{
		for (int32 C = 0; C < 4; ++C)
		{
			OutData.LayerMatrix.M[R][C] = float(CanvasToUV.M[R][C]);
		}
	}
	FBox Bounds(ForceInit);
	// The corners are transformed one by one, so the box also encloses a rotated or tilted widget.
	for (const FVector2D& Corner : {Min, FVector2D(Max.X, Min.Y), Max, FVector2D(Min.X, Max.Y)})
	{
		const FVector4 World = PreviewWorld.TransformPosition(FVector(0.0, Corner.X, Corner.Y));
		Bounds += FVector(World.X, World.Y, World.Z);
	}
	OutData.Bounds = Bounds;
	// Without a clip node, Kind and the clip textures aren't written here.
	if (const FVessaClipNode* Clip = Widget->GetClipNode().Get())
	{
		OutData.Kind = Clip->Kind;
		UTexture* Mask0 = nullptr;
		UTexture* Mask1 = nullptr;
		UVessaWidget::GatherClipRegions(Clip, Mask0, Mask1);
		OutData.Textures.ClipDataTexture = RenderCanvas->GetClipDataTexture();
		OutData.Textures.ClipMaskTexture0 = Mask0;
		OutData.Textures.ClipMaskTexture1 = Mask1;
	}
	return true;
}

void UVessaCanvasRenderTargetPreviewer::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	// Starting and attaching can come in either order; whichever is second finds bSubscribed set
	// and does nothing.
	SubscribeToCanvas();
}

void UVessaCanvasRenderTargetPreviewer::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	// Stopping unbinds, so a stopped preview doesn't react to its canvas until a hook subscribes
	// again.
	UnsubscribeFromCanvas();
}

void UVessaCanvasRenderTargetPreviewer::OnAttached()
{
	Super::OnAttached();
	SubscribeToCanvas();
}

void UVessaCanvasRenderTargetPreviewer::OnDetached()
{
	Super::OnDetached();
	UnsubscribeFromCanvas();
}

void UVessaCanvasRenderTargetPreviewer::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	Super::OnSizeChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	UpdatePreviewSize();
}

void UVessaCanvasRenderTargetPreviewer::OnCanvasSettingsChanged()
{
	Super::OnCanvasSettingsChanged();
	UpdatePreviewSize();
}

void UVessaCanvasRenderTargetPreviewer::OnBeforeCreateOrUpdateGeometry()
{
	// Catches a canvas that wasn't valid yet when the widget started or was attached.
	SubscribeToCanvas();
}

void UVessaCanvasRenderTargetPreviewer::OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged,
	bool bVertexUVChanged, bool bVertexColorChanged)
{
	UVessaWidget* Widget = GetWidget();
	// Emptying the buffers keeps an old quad from being drawn when there is no widget to size it.
	if (!Widget)
	{
		InGeometry.ResizeUIVertexPositions(0);
		InGeometry.ResizeUIVertexAttributes(0);
		InGeometry.ResizeUIIndices(0);
		return;
	}
	FVector2D Pivot = Widget->GetPivot();
	// The SpriteInfo passed on is the one UpdatePreviewSize filled, which is why that method marks
	// the UVs dirty.
	FVessaUIImageGeometry::BuildSimpleQuad(InGeometry, Widget->GetWidth(), Widget->GetHeight(), FVector2f(float(Pivot.X), float(Pivot.Y)), SpriteInfo,
		Widget->GetRenderCanvas(), this, GetFinalColor(), bTriangleChanged, bVertexPositionChanged, bVertexUVChanged, bVertexColorChanged);
}
