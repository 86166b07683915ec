#pragma once
// The renderable part of a widget: its colour and alpha, the raycast settings hit tests read,
// the render-dirty flags the canvas update consumes and the widget's row in its canvas's
// widget property data texture. The visual kinds build their geometry on top of these hooks.
#include "CoreMinimal.h"
#include "Core/VessaClipShape.h"
#include "Core/VessaWidgetSubObjectBehaviour.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenTypes.h"

class UTexture;
class UVessaCanvas;
class UVessaTweener;
class UVessaWidget;
class UVessaVisualCustomRaycast;
struct FVessaUIHitResult;
struct FVessaUIGeometry;
struct FVessaUIMaterialParameterSet;
struct FVessaUISectionData;
class IVessaUIEffect;

UENUM(EVessaVisualType, uint8, VessaGUI, None = 0, BatchMesh = 1, PostProcess = 2, DirectMesh = 3)
UENUM(EVessaVisualRaycastType, uint8, VessaGUI, Rect = 0, Mesh = 1, Custom = 2, VisiblePixel = 3)

class UVessaVisual : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaVisual, UVessaWidgetSubObjectBehaviour, VessaGUI, CLASS_Abstract)

public:
	enum ERenderDirty : uint8
	{
		RenderDirtyColor = 0x01,
		RenderDirtyTransform = 0x02,
		RenderDirtyClipIndex = 0x04,
		RenderDirtyDataRow = 0x08,
		RenderDirtyPropertyData = 0x10,
		RenderDirtyAll = 0x1f,
	};
	// Property keys of the visual's tweens: alpha and colour share bit 63, so they replace
	// each other.
	static constexpr uint64 AlphaTweenKey = 0x8000000000000000ull;
	static constexpr uint64 ColorTweenKey = 0xC000000000000000ull;

	UVessaVisual();

	UFUNCTION(GetVisualType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaVisualType GetVisualType() const { return VisualType; }
	UFUNCTION(GetColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetColor() const { return Color; }
	UFUNCTION(SetColor, FUNC_BlueprintCallable, "Value")
	void SetColor(FColor Value);
	UFUNCTION(GetAlpha, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetAlpha() const { return Color.A / 255.0f; }
	UFUNCTION(SetAlpha, FUNC_BlueprintCallable, "Value")
	void SetAlpha(float Value);
	UFUNCTION(GetColorMultiplier, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FLinearColor GetColorMultiplier() const { return ColorMultiplier; }
	UFUNCTION(SetColorMultiplier, FUNC_BlueprintCallable, "Value")
	void SetColorMultiplier(const FLinearColor& Value);
	UFUNCTION(GetFinalColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetFinalColor() const { return GetFinalColorOf(Color); }
	// A colour under the widget's inherited tint, the multiplier and the final opacity, as the
	// visual's own colour is.
	FColor GetFinalColorOf(FColor Base) const;
	UFUNCTION(GetFinalAlpha01, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetFinalAlpha01() const { return GetFinalColor().A / 255.0f; }
	UFUNCTION(GetRaycastTarget, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetRaycastTarget() const { return bRaycastTarget; }
	UFUNCTION(SetRaycastTarget, FUNC_BlueprintCallable, "Value")
	void SetRaycastTarget(bool Value) { bRaycastTarget = Value; }
	UFUNCTION(GetRaycastType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaVisualRaycastType GetRaycastType() const { return RaycastType; }
	UFUNCTION(SetRaycastType, FUNC_BlueprintCallable, "Value")
	void SetRaycastType(EVessaVisualRaycastType Value) { RaycastType = Value; }
	float GetVisiblePixelThreshold() const { return VisiblePixelThreshold; }
	void SetVisiblePixelThreshold(float Value) { VisiblePixelThreshold = Value; }

	UFUNCTION(AlphaTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* AlphaTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(AlphaFrom, FUNC_BlueprintCallable, "startValue", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* AlphaFrom(float startValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(ColorTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* ColorTo(FColor endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(ColorFrom, FUNC_BlueprintCallable, "startValue", "duration", "delay=0.000000", "ease=OutCubic")
	UVessaTweener* ColorFrom(FColor startValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);

	// Sets the colour-dirty bit and asks the owning widget for a redraw.
	virtual void MarkColorDirty();
	// A redraw of the owning widget without a flag of its own.
	void RequestRedraw();
	// Called by the canvas when it allocates or frees the visual's data row.
	void SetDataRow(int32 Row);
	int32 GetDataRow() const { return DataRow; }
	// Takes the clip data index of the owning widget's clip node (0 without one).
	void RefreshClipDataIndex();
	int32 GetClipDataIndex() const { return ClipDataIndex; }
	uint8 GetRenderDirtyFlags() const { return RenderDirtyFlags; }
	int32 GetCachedLayerValue() const { return CachedLayerValue; }

	void OnAttached() override;

	// Line traces against what the visual draws; Start and End in world space.
	virtual bool RaycastRect(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End);
	virtual bool RaycastMesh(const FVessaUIGeometry& InGeometry, FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End);
	virtual bool RaycastCustom(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End);
	UFUNCTION(LineTraceUI, FUNC_BlueprintCallable, "OutHit", "Start", "End")
	virtual bool LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End);
	UFUNCTION(GetCustomRaycastObject, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaVisualCustomRaycast* GetCustomRaycastObject() const { return CustomRaycastObject; }
	UFUNCTION(SetCustomRaycastObject, FUNC_BlueprintCallable, "Value")
	void SetCustomRaycastObject(UVessaVisualCustomRaycast* Value) { CustomRaycastObject = Value; }
	virtual bool IsRectRaycast() const { return RaycastType == EVessaVisualRaycastType::Rect; }
	// Fills OutShape with what a clip level over this visual can follow; false with a reason
	// when there is nothing to follow.
	virtual bool GetClipShape(FVessaClipShape& OutShape) const;
	virtual void OnPixelSnappingChanged() {}
	virtual void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged);
	virtual void OnTransformUpdated() { RenderDirtyFlags |= RenderDirtyTransform; }
	virtual void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget);
	// The canvas that renders the widget changed one of its settings: the vertices are placed in
	// its space again.
	virtual void OnCanvasSettingsChanged();
	virtual void MarkAllDirty();
	// The canvas calls this for each dirty widget's visual during its update.
	virtual void UpdateGeometry() {}
	// The canvas update found the widget hidden in its hierarchy; only the text reacts.
	virtual void OnHiddenInCanvasUpdate() {}
	// The visual's own values for the material proxy of the draw call it is drawn in, beside the
	// UI's; most visuals have none.
	virtual void AddMaterialParameters(FVessaUIMaterialParameterSet& Parameters) const { (void)Parameters; }
	// Layer hooks. A visual that fills its own section data is drawn as a layer section of its
	// own making; one that draws as a layer has its widget's subtree drawn into a layer first.
	virtual bool FillsOwnLayerSectionData() const { return false; }
	virtual bool DrawsAsOwnLayer() const { return false; }
	// False when the visual declines: its layer then shows nothing of its own.
	virtual bool FillCustomSectionData(FVessaUISectionData& Data) { (void)Data; return false; }
	// The effect applied to the layer, whose capture margin widens the layer's bounds.
	virtual TSharedPtr<const IVessaUIEffect> GetLayerData() const { return nullptr; }
	virtual bool UsesPixelSnappedVertices() const { return true; }
	virtual void GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const;
	virtual void GetLocalBounds(FVector& OutMin, FVector& OutMax) const;
	virtual float GetPreferredWidth() const { return -1.0f; }
	virtual float GetPreferredHeight() const { return -1.0f; }
	virtual FVector2D GetPreferredSize() const { return FVector2D(GetPreferredWidth(), GetPreferredHeight()); }
	// Under a width the container proposes; only a visual whose height follows its width (a
	// wrapping text) answers differently from the unconstrained size.
	virtual FVector2D GetPreferredSize(const TOptional<float>& ConstraintWidth) const
	{
		(void)ConstraintWidth;
		return GetPreferredSize();
	}
	// The paint-data row + 1, or 0 without one.
	virtual uint16 GetPaintRowReference() const { return 0; }

protected:
	// Where a world-space segment crosses the widget's plane, in local (depth, x, y); false when
	// it does not cross it.
	bool TraceToLocalPlane(const FVector& Start, const FVector& End, FVector& OutLocal) const;
	// Fills a hit on the widget at a local (depth, x, y) point with a local normal, in world space.
	bool FillHitFromLocal(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End, const FVector& LocalPoint, const FVector& LocalNormal) const;
	// Stores the alpha byte of Value (clamped, truncated) with the notification of a change.
	void ApplyAlpha(float Value);

	EVessaVisualType VisualType = EVessaVisualType::None;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(255, 255, 255, 255);
	UPROPERTY(bRaycastTarget, CPF_Edit)
	bool bRaycastTarget = true;
	UPROPERTY(RaycastType, CPF_Edit)
	EVessaVisualRaycastType RaycastType = EVessaVisualRaycastType::Rect;
	UPROPERTY(VisiblePixelThreshold, CPF_Edit)
	float VisiblePixelThreshold = 0.1f;
	UPROPERTY(CustomRaycastObject, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaVisualCustomRaycast> CustomRaycastObject;
	FLinearColor ColorMultiplier = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	uint8 RenderDirtyFlags = RenderDirtyAll;
	int32 ClipDataIndex = 0;
	int32 DataRow = -1;
	int32 CachedLayerValue = 0;
};

// The types this class reflects references to.
#include "Visuals/VessaVisualCustomRaycast.h"
#include "Event/VessaBaseRaycaster.h"
