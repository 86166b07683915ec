#pragma once
// The base of the line visuals: a thick polyline through 2D points of the widget's plane (Y to
// the right, Z up, from the centre of the widget's rectangle), one quad per segment, mitred
// joins, optional end caps or a closing segment, UVs from the brush and one colour. Subclasses
// only decide where the points come from.
#include "CoreMinimal.h"
#include "Visuals/VessaImage.h"
#include "VessaTweenTypes.h"

class UVessaTweener;
class UVessaTweenerFloat;

UENUM(EVessa2DLineRenderer_EndType, uint8, VessaGUIExtensions, None = 0, Cap = 1, ConnectStartAndEnd = 2)

class UVessa2DLineRendererBase : public UVessaImage
{
	UCLASS_BODY(UVessa2DLineRendererBase, UVessaImage, VessaGUIExtensions, CLASS_Abstract)

public:
	// The key under which a width tween replaces an earlier one on the same line.
	static constexpr uint64 LineWidthTweenKey = 1;

	UFUNCTION(GetLineWidth, FUNC_BlueprintCallable)
	float GetLineWidth() const { return LineWidth; }
	// Never below 0.
	UFUNCTION(SetLineWidth, FUNC_BlueprintCallable, "newValue")
	void SetLineWidth(float newValue);
	UFUNCTION(GetEndType, FUNC_BlueprintCallable)
	EVessa2DLineRenderer_EndType GetEndType() const { return EndType; }
	UFUNCTION(SetEndType, FUNC_BlueprintCallable, "newValue")
	void SetEndType(EVessa2DLineRenderer_EndType newValue);
	UFUNCTION(GetLineWidthOffset, FUNC_BlueprintCallable)
	float GetLineWidthOffset() const { return LineWidthOffset; }
	// The share of the width on the right-hand side of the direction of travel, 0 to 1.
	UFUNCTION(SetLineWidthOffset, FUNC_BlueprintCallable, "newValue")
	void SetLineWidthOffset(float newValue);
	UFUNCTION(LineWidthTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* LineWidthTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);
	bool GetEndCapSizeAffectByLineWidth() const { return bEndCapSizeAffectByLineWidth; }
	void SetEndCapSizeAffectByLineWidth(bool Value);

	// The points the line is drawn through, as the last CalculatePoints left them.
	virtual const TArray<FVector2D>& GetCalcaultedPointArray();
	virtual void CalculatePoints() PURE_VIRTUAL(UVessa2DLineRendererBase::CalculatePoints, );
	virtual bool HasCustomStartDirection() { return false; }
	virtual bool HasCustomEndDirection() { return false; }
	virtual FVector2D GetCustomStartDirection() { return FVector2D(0.0, 0.0); }
	virtual FVector2D GetCustomEndDirection() { return FVector2D(0.0, 0.0); }

	float GetPreferredWidth() const override { return -1.0f; }
	float GetPreferredHeight() const override { return -1.0f; }
	void OnBeforeCreateOrUpdateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) override;

	// The UV rectangle (left, bottom, right, top) the line and shape visuals spread over their
	// vertices: the attached sprite's, else the brush's UV region.
	FVector4f GetUVRect() const;
	static FVector4f GetUVRectOf(const UVessaImage* Image);
	// Writes normal (-1, 0, 0) and tangent (0, 1, 0) when the render canvas needs them.
	static void WriteDefaultNormalsIfRequired(FVessaUIGeometry& InGeometry, UVessaVisual* Visual);
	// The pivot offset of the owning widget ((0.5 - pivot) x size), zero without one.
	static FVector2f GetWidgetPivotOffset(const UVessaVisual* Visual);
	// A float tween of a visual's value with the settings every shape tween takes, in this order:
	// the replace key (when given), the ease, the delay, the widget's pause behaviour.
	static UVessaTweener* MakeVisualFloatTween(UVessaVisual* Visual, const FVessaTweenFloatGetterFunction& Getter,
		const FVessaTweenFloatSetterFunction& Setter, float EndValue, float Duration, float Delay, EVessaTweenEase Ease, const uint64* ReplaceKey);

protected:
	UPROPERTY(LineWidth, CPF_Edit)
	float LineWidth = 10.0f;
	UPROPERTY(EndType, CPF_Edit)
	EVessa2DLineRenderer_EndType EndType = EVessa2DLineRenderer_EndType::Cap;
	UPROPERTY(bEndCapSizeAffectByLineWidth, CPF_Edit)
	bool bEndCapSizeAffectByLineWidth = false;
	UPROPERTY(LineWidthOffset, CPF_Edit)
	float LineWidthOffset = 0.5f;
	UPROPERTY(CachedPointCount, CPF_Transient)
	int32 CachedPointCount = -1;

private:
	void WritePositions(FVessaUIGeometry& G, const TArray<FVector2D>& Points);
	float GetCapLength() const;
};
