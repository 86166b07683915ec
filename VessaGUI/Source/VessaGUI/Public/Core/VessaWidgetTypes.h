#pragma once
// The enumerations and records a widget is described with.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

UENUM(EVessaWidgetRenderLayer, uint8, VessaGUI, Auto, Always, Never)

// A widget's render-layer state, one word.
namespace EVessaWidgetRenderLayerFlags
{
enum Type : uint32
{
	IsRenderLayer = 1u << 0,
	// A promotion was refused; cleared when the widget's run of changed frames breaks.
	PromotionRefused = 1u << 1,
	// The widget waits in its canvas's candidate list.
	PromotionQueued = 1u << 2,
	// A deferred transform notice waits to be delivered.
	TransformNoticePending = 1u << 3,
};
}
UENUM(EVessaWidgetClipping, uint8, VessaGUI, Inherit, ClipToBounds, ClipToBoundsWithoutIntersecting, Disabled)
UENUM(EVessaWidgetVisibility, uint8, VessaGUI, Visible, Hidden, Collapsed, HitTestInvisible, SelfHitTestInvisible)
UENUM(EWidgetPixelSnapping, uint8, VessaGUI, Inherit, Disabled, SnapToPixel)
UENUM(EVessaWidgetRaycastableType, uint8, VessaGUI, Inherit, Enabled, Disabled)
UENUM(EVessaWidgetInteractableType, uint8, VessaGUI, Inherit, Enabled, Disabled)
UENUM(EVessaUINavigationBoundaryRule, uint8, VessaGUI, Stop, Wrap, Escape)
UENUM(EVessaWidgetTabNavigation, uint8, VessaGUI, Continue, Cycle, Contained, Once, None)
UENUM(EVessaFlowDirectionPreference, uint8, VessaGUI, Inherit, Culture, LeftToRight, RightToLeft)
UENUM(EVessaFlowDirection, uint8, VessaGUI, LeftToRight, RightToLeft)
UENUM(EVessaAccessibleBehavior, uint8, VessaGUI, Auto, NotAccessible, Summary, Custom)
UENUM(EVessaComponentsChange, uint8, VessaGUI, Added, Removed, Moved)
UENUM(EVessaWidgetLifecycleState, uint8, VessaGUI, None, Awake, Started, Destroyed)
// The engine's cursor shapes, as far as widgets name them.
UENUM(EMouseCursor, uint8, VessaGUI, None, Default, TextEditBeam, ResizeLeftRight, ResizeUpDown, ResizeSouthEast,
	ResizeSouthWest, CardinalCross, Crosshairs, Hand, GrabHand, GrabHandClosed, SlashedCircle, EyeDropper, Custom)

UENUM(EVessaClipMaskShape, uint8, VessaGUI, Rect, Ellipse, Polygon, Star, Ring)
UENUM(EVessaClipMaskSource, uint8, VessaGUI, None, Texture, Procedural)
UENUM(EVessaClipMaskChannel, uint8, VessaGUI, Alpha, Red, Green, Blue, Luminance)
UENUM(EVessaClipMaskFill, uint8, VessaGUI, Stretch, Fit, Fill, Tile)
UENUM(EVessaClipMaskPattern, uint8, VessaGUI, Linear, Radial, Angular, Diamond, Blinds, Checker, Noise)
UENUM(EVessaClipMaskHitTest, uint8, VessaGUI, Bounds, Mask)

// A widget's rectangle relative to its parent's: which point of the parent's rectangle each
// corner hangs from, where the pivot sits, and how far the rectangle is offset and grown.
struct FVessaUIAnchorData
{
	USTRUCT_BODY(FVessaUIAnchorData, VessaGUI)

	UPROPERTY(Pivot, CPF_Edit)
	FVector2D Pivot = FVector2D(0.5, 0.5);
	UPROPERTY(AnchorMin, CPF_Edit)
	FVector2D AnchorMin = FVector2D(0.5, 0.5);
	UPROPERTY(AnchorMax, CPF_Edit)
	FVector2D AnchorMax = FVector2D(0.5, 0.5);
	UPROPERTY(AnchoredPosition, CPF_Edit)
	FVector2D AnchoredPosition = FVector2D(0, 0);
	UPROPERTY(SizeDelta, CPF_Edit)
	FVector2D SizeDelta = FVector2D(100, 100);

	bool operator==(const FVessaUIAnchorData& Other) const
	{
		return Pivot == Other.Pivot && AnchorMin == Other.AnchorMin && AnchorMax == Other.AnchorMax
			&& AnchoredPosition == Other.AnchoredPosition && SizeDelta == Other.SizeDelta;
	}
	bool operator!=(const FVessaUIAnchorData& Other) const { return !(*this == Other); }
};

// The mask a clipping widget applies to what it clips.
struct FVessaClipMask
{
	USTRUCT_BODY(FVessaClipMask, VessaGUI)

	UPROPERTY(Shape, CPF_Edit)
	EVessaClipMaskShape Shape = EVessaClipMaskShape::Rect;
	UPROPERTY(Sides, CPF_Edit)
	int32 Sides = 6;
	UPROPERTY(Roundness, CPF_Edit)
	float Roundness = 0.f;
	UPROPERTY(InnerRatio, CPF_Edit)
	float InnerRatio = 0.5f;
	UPROPERTY(Feather, CPF_Edit)
	FMargin Feather;
	UPROPERTY(Source, CPF_Edit)
	EVessaClipMaskSource Source = EVessaClipMaskSource::None;
	UPROPERTY(Texture, CPF_Edit)
	TObjectPtr<UObject> Texture;
	UPROPERTY(Channel, CPF_Edit)
	EVessaClipMaskChannel Channel = EVessaClipMaskChannel::Alpha;
	UPROPERTY(Fill, CPF_Edit)
	EVessaClipMaskFill Fill = EVessaClipMaskFill::Stretch;
	UPROPERTY(Pattern, CPF_Edit)
	EVessaClipMaskPattern Pattern = EVessaClipMaskPattern::Linear;
	UPROPERTY(Frequency, CPF_Edit)
	float Frequency = 8.f;
	UPROPERTY(Seed, CPF_Edit)
	int32 Seed = 0;
	UPROPERTY(Rotation, CPF_Edit)
	float Rotation = 0.f;
	UPROPERTY(Scale, CPF_Edit)
	FVector2D Scale = FVector2D(1, 1);
	UPROPERTY(Offset, CPF_Edit)
	FVector2D Offset = FVector2D(0, 0);
	UPROPERTY(Threshold, CPF_Edit)
	float Threshold = 0.5f;
	UPROPERTY(Softness, CPF_Edit)
	float Softness = 0.5f;
	UPROPERTY(bReverse, CPF_Edit)
	bool bReverse = false;
	UPROPERTY(bInvert, CPF_Edit)
	bool bInvert = false;
	UPROPERTY(HitTest, CPF_Edit)
	EVessaClipMaskHitTest HitTest = EVessaClipMaskHitTest::Bounds;

	// Whether the mask clips anything beyond the rounded rectangle it sits in.
	VESSAGUI_API bool IsEnabled() const;
	// The texture it samples: only a Texture source has one.
	UObject* GetTextureInUse() const { return Source == EVessaClipMaskSource::Texture ? Texture.Get() : nullptr; }
	// Field by field; floats differ only when less or greater, so a NaN never counts as a change.
	VESSAGUI_API bool operator==(const FVessaClipMask& Other) const;
	bool operator!=(const FVessaClipMask& Other) const { return !(*this == Other); }
};
