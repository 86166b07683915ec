#pragma once
// The kinds of post-process proxy and the blocks the game thread sends them: glass, background
// blur (optionally with a strength map), background pixelate, pixel sort, and the effect proxy
// that runs an adjustment or stylize effect over what lies under its element.
#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "VessaPostProcessRenderElementProxy.h"

class IVessaUIEffect;
class UTexture;

// How a background blur's strength varies over its element.
UENUM(EVessaBlurStrengthMapKind, uint8, VessaGUIRenderer, None = 0, Texture = 1, Linear = 2, Radial = 3, Procedural = 4)

// Which shader path a backdrop composite takes.
UENUM(EVessaBackdropKind, int32, VessaGUIRenderer, Effect = 0, Blur = 1, Glass = 2)

// A background blur's strength map as the renderer reads it; built from the visual's map.
struct FVessaBlurStrengthBlock
{
	EVessaBlurStrengthMapKind Kind = EVessaBlurStrengthMapKind::None;
	// Linear: start and end point; radial: centre, inner and outer radius.
	FVector4f Points = FVector4f(0.f, 0.5f, 1.f, 0.5f);
	float StartStrength = 0.f;
	float EndStrength = 1.f;
	// Red 0, green 1, blue 2, alpha 3, luminance 4.
	int32 Channel = 3;
	int32 Pattern = 0;
	float Frequency = 4.f;
	int32 Seed = 0;
	// Only while on its way to the proxy, which keeps the texture's render references instead.
	UTexture* Texture = nullptr;
	int32 MaxLevel = 5;
};

struct FVessaGlassParams
{
	// 1 when the shape comes from a shape-blend group's rows.
	int32 ShapeMode = 0;
	TArray<FVector4f> ShapeRows;
	FVector4f CornerRadii = FVector4f(16.f, 16.f, 16.f, 16.f);
	float EdgeWidth = 24.f;
	float Refraction = 18.f;
	// Squircle 0, circle 1, linear 2.
	int32 Profile = 0;
	float Dispersion = 0.f;
	float Frost = 0.f;
	FVector3f GlassTint = FVector3f(1.f, 1.f, 1.f);
	float GlassTintStrength = 0.f;
	float Saturation = 1.f;
	float Brightness = 0.f;
	FVector3f HighlightColor = FVector3f(1.f, 1.f, 1.f);
	float HighlightStrength = 0.6f;
	float HighlightWidth = 3.f;
	float LightAngle = 315.f;
	float ShadowWidth = 10.f;
	float ShadowStrength = 0.15f;
	float Opacity = 1.f;
};

// What the region copy under an effect element produced.
struct FVessaBackdropCapture
{
	FRDGTextureRef Texture = nullptr;
	// The copy's texel (0, 0) in the current layer's pixels, and in viewport pixels.
	FIntPoint CopyOrigin = FIntPoint(0, 0);
	FIntPoint ViewportOrigin = FIntPoint(0, 0);
	// The element's projected rectangle relative to ViewportOrigin: x, y, width, height.
	FVector4f ElementRect = FVector4f(0, 0, 0, 0);
	// Screen pixels per local unit at the element's centre.
	float PixelScale = 1.f;
};

struct FVessaBackdropCompositeParams
{
	EVessaBackdropKind Kind = EVessaBackdropKind::Effect;
	// Missing levels read the capture itself.
	FRDGTextureRef Levels[6] = {};
	float BlurStrength = 1.f;
	int32 StrengthMapKind = 0;
	FVector4f StrengthPoints = FVector4f(0.f, 0.5f, 1.f, 0.5f);
	float StartStrength = 0.f;
	float EndStrength = 1.f;
	int32 Channel = 3;
	int32 Pattern = 0;
	float Frequency = 4.f;
	int32 Seed = 0;
	int32 LevelCount = 5;
	FTextureRHIRef StrengthTexture;
	FSamplerStateRHIRef StrengthSampler;
	FVessaGlassParams Glass;
};

// Adjustment layers and stylize effects drawn over what lies under them.
class VESSAGUIRENDERER_API FVessaBackdropEffectProxy : public FVessaPostProcessRenderElementProxy
{
public:
	bool IsActive() const override { return Effect.IsValid(); }
	void RenderWithBackdrop(const FVessaUIRenderElementContext& Context) override;

	TSharedPtr<IVessaUIEffect> Effect;
};

class VESSAGUIRENDERER_API FVessaBackgroundBlurProxy : public FVessaPostProcessRenderElementProxy
{
public:
	bool IsActive() const override { return BlurStrength > 0.f; }
	void RenderWithBackdrop(const FVessaUIRenderElementContext& Context) override;
	void RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
		TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection, bool bHasSceneDepth,
		bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset,
		const FVector4f& UVScaleOffset) override;

	int32 MaxDownSampleLevel = 0;
	float BlurStrength = 0.f;
	FVessaBlurStrengthBlock StrengthMap;
	FTextureRHIRef StrengthTexture;
	FSamplerStateRHIRef StrengthSampler;
};

class VESSAGUIRENDERER_API FVessaBackgroundPixelateProxy : public FVessaPostProcessRenderElementProxy
{
public:
	bool IsActive() const override { return PixelateStrength > 0.f; }
	void RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
		TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection, bool bHasSceneDepth,
		bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset,
		const FVector4f& UVScaleOffset) override;

	float PixelateStrength = 0.f;
};

class VESSAGUIRENDERER_API FVessaGlassProxy : public FVessaPostProcessRenderElementProxy
{
public:
	bool IsActive() const override { return Glass.Opacity > 0.f; }
	void RenderWithBackdrop(const FVessaUIRenderElementContext& Context) override;

	FVessaGlassParams Glass;
};

class VESSAGUIRENDERER_API FVessaPixelSortProxy : public FVessaPostProcessRenderElementProxy
{
public:
	bool IsActive() const override { return Passes > 0 && Band.Y > Band.X; }
	void RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
		TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection, bool bHasSceneDepth,
		bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset,
		const FVector4f& UVScaleOffset) override;

	int32 Passes = 0;
	// Min and max of the luminance band that is sorted.
	FVector2f Band = FVector2f(0.25f, 0.8f);
	uint8 SortAxis = 1;
	uint8 SortKey = 0;
	uint8 IntervalMode = 0;
	int32 IntervalLength = 32;
	float Randomness = 0.f;
	bool bDescending = false;
};
