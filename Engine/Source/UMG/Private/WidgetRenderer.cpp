/*
 * Paints a window's widget tree in software and uploads the pixels to a render target, rebuilding
 * the hit-test grid on the way. DrawWindow prepares a pixel canvas, either cleared or read back
 * from the target, then WidgetRenderer_Paint walks the tree depth first, filling rectangles and
 * registering widgets in one pass. The finished canvas is converted to the target's byte order and
 * handed to the render thread. Grid and pixels therefore come from the same arrangement.
 */
#include "Slate/WidgetRenderer.h"
#include "Engine/TextureRenderTarget2D.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "Widgets/SLayoutWidget.h"
#include "Widgets/SVirtualWindow.h"

namespace
{
struct FWidgetRendererCanvas
{
	TArray<FColor> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	bool bGamma = false;

	// Source-over in 8 bits: the stand-in's painter has no blend states of its own.
	void Fill(const FGeometry& Geometry, const FLinearColor& Color, float Opacity)
	{
		FLinearColor Tinted = Color;
		Tinted.A *= Opacity;
		const FColor Source = Tinted.ToFColor(bGamma);
		const FVector2D Min = Geometry.GetAbsolutePosition();
		const FVector2D Max = Min + Geometry.GetAbsoluteSize();
		// Edges are rounded, then clamped to the canvas, and the end edge is exclusive. On a
		// canvas 100 wide, a span from 10.4 to 110.2 fills columns 10 to 99; a span wholly outside
		// collapses to nothing.
		const int32 X0 = FMath::Clamp(FMath::RoundToInt(static_cast<float>(Min.X)), 0, Width);
		const int32 Y0 = FMath::Clamp(FMath::RoundToInt(static_cast<float>(Min.Y)), 0, Height);
		const int32 X1 = FMath::Clamp(FMath::RoundToInt(static_cast<float>(Max.X)), 0, Width);
		const int32 Y1 = FMath::Clamp(FMath::RoundToInt(static_cast<float>(Max.Y)), 0, Height);
		const uint32 A = Source.A;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			for (int32 X = X0; X < X1; ++X)
			{
				FColor& Dest = Pixels[Y * Width + X];
				// White at alpha 128 over opaque black gives (255 * 128 + 0 * 127) / 255 = 128,
				// and the alpha line below gives 128 + 127 = 255, so an opaque target stays
				// opaque.
				Dest.R = static_cast<uint8>((Source.R * A + Dest.R * (255 - A)) / 255);
				Dest.G = static_cast<uint8>((Source.G * A + Dest.G * (255 - A)) / 255);
				Dest.B = static_cast<uint8>((Source.B * A + Dest.B * (255 - A)) / 255);
				Dest.A = static_cast<uint8>(FMath::Min<uint32>(255, A + Dest.A * (255 - A) / 255));
			}
		}
	}
};

void WidgetRenderer_Paint(const TSharedRef<SWidget>& Widget, const FGeometry& Geometry, int32 ParentIndex, bool bParentAllowsHits, float Opacity,
	FHittestGrid& Grid, FWidgetRendererCanvas& Canvas)
{
	// Skips the whole subtree: no pixels, no grid entries, and the cached geometry keeps its
	// earlier value.
	if (!Widget->IsVisible())
	{
		return;
	}
	Widget->SetCachedGeometry(Geometry);
	// A widget that takes no hits is still added, because its children need its index as their
	// parent.
	const int32 Index = Grid.AddWidget(Widget, Geometry, ParentIndex, bParentAllowsHits && Widget->IsHitTestVisible());
	const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(&Widget.Get());
	if (!Layout)
	{
		return;
	}
	// Opacity multiplies down the tree: 0.5 inside 0.5 paints at 0.25.
	const float Own = Opacity * Layout->GetRenderOpacity();
	FLinearColor Color;
	if (Layout->GetPaintColor(Color))
	{
		Canvas.Fill(Geometry, Color, Own);
	}
	TArray<TSharedRef<SWidget>> Children;
	Layout->GetChildWidgets(Children);
	TArray<FGeometry> ChildGeometries;
	Layout->ArrangeChildren(Geometry, ChildGeometries);
	for (int32 Child = 0; Child < Children.Num() && Child < ChildGeometries.Num(); ++Child)
	{
		// Passes on the children's flag, not the widget's own hit-test state, so a self-invisible
		// parent can still have hittable children.
		WidgetRenderer_Paint(Children[Child], ChildGeometries[Child], Index, bParentAllowsHits && Layout->AreChildrenHitTestVisible(), Own, Grid, Canvas);
	}
}
}

void FWidgetRenderer::DrawWindow(UTextureRenderTarget2D* RenderTarget, FHittestGrid& HitTestGrid, TSharedRef<SWindow> Window, float Scale,
	FVector2D DrawSize, float /*DeltaTime*/)
{
	if (!IsValid(RenderTarget) || DrawSize.X < 1.0 || DrawSize.Y < 1.0)
	{
		return;
	}
	FTextureRenderTargetResource* Resource = RenderTarget->GameThread_GetRenderTargetResource();
	if (!Resource)
	{
		return;
	}
	SVirtualWindow* Virtual = dynamic_cast<SVirtualWindow*>(&Window.Get());
	if (bPrepassNeeded && Virtual)
	{
		Virtual->SlatePrepass(Scale);
	}
	FWidgetRendererCanvas Canvas;
	Canvas.Width = FMath::Min(RenderTarget->SizeX, static_cast<int32>(DrawSize.X));
	Canvas.Height = FMath::Min(RenderTarget->SizeY, static_cast<int32>(DrawSize.Y));
	Canvas.bGamma = bUseGammaSpace;
	const FColor Clear = RenderTarget->ClearColor.ToFColor(bUseGammaSpace);
	if (bClearTarget)
	{
		Canvas.Pixels.Init(Clear, Canvas.Width * Canvas.Height);
	}
	else
	{
		// Waits for queued render commands, so that an upload from an earlier draw is in the
		// texture before it is read.
		FlushRenderingCommands();
		TArray<FColor> Existing;
		Resource->ReadPixels(Existing);
		Canvas.Pixels.Init(FColor(0, 0, 0, 0), Canvas.Width * Canvas.Height);
		for (int32 Y = 0; Y < Canvas.Height; ++Y)
		{
			for (int32 X = 0; X < Canvas.Width; ++X)
			{
				// The source row is as wide as the target, the destination row as wide as the
				// canvas. With a target 512 wide and a canvas 256 wide, pixel (3, 2) goes from
				// index 1027 to 515.
				const int32 From = Y * RenderTarget->SizeX + X;
				if (Existing.IsValidIndex(From))
				{
					Canvas.Pixels[Y * Canvas.Width + X] = Existing[From];
				}
			}
		}
	}

	HitTestGrid.Clear();
	// The local size is divided by the scale: 512 pixels at scale 2 become 256 local units.
	const FGeometry WindowGeometry(FVector2D(0, 0), DrawSize / static_cast<double>(Scale), Scale);
	Window->SetCachedGeometry(WindowGeometry);
	if (Window->IsVisible())
	{
		const int32 WindowIndex = HitTestGrid.AddWidget(Window, WindowGeometry, INDEX_NONE, Window->IsHitTestVisible());
		if (Virtual)
		{
			WidgetRenderer_Paint(Virtual->GetContent(), WindowGeometry, WindowIndex, true, 1.0f, HitTestGrid, Canvas);
		}
	}
	++DrawCount;

	const EPixelFormat Format = RenderTarget->GetFormat();
	// Other formats get no upload, but the grid has been rebuilt and the draw counted by then.
	if (Format != PF_B8G8R8A8 && Format != PF_R8G8B8A8)
	{
		return;
	}
	TArray<uint8> Bytes;
	Bytes.SetNumUninitialized(Canvas.Pixels.Num() * 4);
	for (int32 Index = 0; Index < Canvas.Pixels.Num(); ++Index)
	{
		const FColor& C = Canvas.Pixels[Index];
		const bool bRGBA = Format == PF_R8G8B8A8;
		Bytes[Index * 4 + 0] = bRGBA ? C.R : C.B;
		Bytes[Index * 4 + 1] = C.G;
		Bytes[Index * 4 + 2] = bRGBA ? C.B : C.R;
		Bytes[Index * 4 + 3] = C.A;
	}
	const uint32 Width = static_cast<uint32>(Canvas.Width);
	const uint32 Height = static_cast<uint32>(Canvas.Height);
	// The command may run after this function returns, so it owns the bytes by move. Rows are
	// tightly packed, hence a pitch of Width * 4.
	ENQUEUE_RENDER_COMMAND(DrawWidgetWindow)([Resource, Bytes = std::move(Bytes), Width, Height]() {
		if (FRHITexture* Texture = Resource->GetRenderTargetTexture())
		{
			RHIUpdateTexture2D(Texture, 0, FUpdateTextureRegion2D(0, 0, 0, 0, Width, Height), Width * 4, Bytes.GetData());
		}
	});
}
