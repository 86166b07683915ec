#pragma once
// A pane of glass over the backdrop: refraction at a bevelled edge, dispersion, frost, tint, a rim
// highlight and an inner shadow. The pane is the widget's rounded rectangle or, in ShapeBlend mode,
// the blended outline of a shape blend group, which the glass follows once per UI update.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaPostProcessProxies.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaShapeBlendGroup;
class UVessaUIManagerWorldSubsystem;

UENUM(EVessaGlassShape, uint8, VessaGUIExtensions, RoundedRect = 0, ShapeBlend = 1)
UENUM(EVessaGlassProfile, uint8, VessaGUIExtensions, Squircle = 0, Circle = 1, Linear = 2)

class UVessaGlass : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaGlass, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	~UVessaGlass() override;

	UFUNCTION(GetShape, FUNC_BlueprintCallable)
	EVessaGlassShape GetShape() const { return Shape; }
	UFUNCTION(SetShape, FUNC_BlueprintCallable, "InShape")
	void SetShape(EVessaGlassShape InShape);
	UFUNCTION(GetShapeBlendGroup, FUNC_BlueprintCallable)
	UVessaWidget* GetShapeBlendGroup() const { return ShapeBlendGroup.Get(); }
	UFUNCTION(SetShapeBlendGroup, FUNC_BlueprintCallable, "InWidget")
	void SetShapeBlendGroup(UVessaWidget* InWidget);
	UFUNCTION(SetCornerRadius, FUNC_BlueprintCallable, "InRadius")
	void SetCornerRadius(FVector4f InRadius);
	UFUNCTION(SetCornerRadiusUnitMode, FUNC_BlueprintCallable, "InMode")
	void SetCornerRadiusUnitMode(EVessaRectBlockUnitMode InMode);
	UFUNCTION(SetEdgeWidth, FUNC_BlueprintCallable, "InWidth")
	void SetEdgeWidth(float InWidth);
	UFUNCTION(SetRefraction, FUNC_BlueprintCallable, "InRefraction")
	void SetRefraction(float InRefraction);
	UFUNCTION(SetProfile, FUNC_BlueprintCallable, "InProfile")
	void SetProfile(EVessaGlassProfile InProfile);
	UFUNCTION(SetDispersion, FUNC_BlueprintCallable, "InDispersion")
	void SetDispersion(float InDispersion);
	UFUNCTION(SetFrost, FUNC_BlueprintCallable, "InFrost")
	void SetFrost(float InFrost);
	UFUNCTION(SetGlassTint, FUNC_BlueprintCallable, "InColor", "InStrength")
	void SetGlassTint(FColor InColor, float InStrength);
	UFUNCTION(SetSaturation, FUNC_BlueprintCallable, "InSaturation")
	void SetSaturation(float InSaturation);
	UFUNCTION(SetBrightness, FUNC_BlueprintCallable, "InBrightness")
	void SetBrightness(float InBrightness);
	UFUNCTION(SetHighlight, FUNC_BlueprintCallable, "InColor", "InStrength", "InWidth", "InLightAngle")
	void SetHighlight(FColor InColor, float InStrength, float InWidth, float InLightAngle);
	UFUNCTION(SetInnerShadow, FUNC_BlueprintCallable, "InWidth", "InStrength")
	void SetInnerShadow(float InWidth, float InStrength);

	const FVector4f& GetCornerRadius() const { return CornerRadius; }
	float GetEdgeWidth() const { return EdgeWidth; }
	float GetFrost() const { return Frost; }
	float GetGlassTintStrength() const { return GlassTintStrength; }

	// The block the renderer's glass pass draws from, every rule of the settings applied.
	FVessaGlassParams PackParameters() const;
	// Percentage radii follow the widget's half short side; value radii are pixels.
	FVector4f GetEffectiveCornerRadii() const;
	// The active blend group whose outline the glass follows, or none.
	UVessaShapeBlendGroup* FindShapeBlendGroup() const;
	// Gathers the blend outline again; redraws and pushes only when it changed.
	void RefreshShapeBlend();
	// Point relative to the widget's local centre, x right, y up.
	bool IsPointInside(const FVector2f& Point) const;

	const TArray<FVector4f>& GetBlendRows() const { return BlendRows; }
	const FVector4f& GetBlendBounds() const { return BlendBounds; }
	bool HasBlendBounds() const { return bBlendBoundsValid; }
	// How many blocks were handed to the proxy: what a test counts to see that nothing changed.
	int32 GetPushCount() const { return PushCount; }

	void OnAttached() override;
	void OnDetached() override;
	bool LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End) override;
	bool IsRectRaycast() const override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void MarkAllDirty() override;
	void GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const override;
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	void BuildQuad(bool bPositions, bool bUVs, bool bColor) override;
	void UpdateRenderProxy() override;

protected:
	UPROPERTY(Shape, CPF_Edit)
	EVessaGlassShape Shape = EVessaGlassShape::RoundedRect;
	UPROPERTY(ShapeBlendGroup, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> ShapeBlendGroup;
	UPROPERTY(CornerRadius, CPF_Edit)
	FVector4f CornerRadius = FVector4f(24.f, 24.f, 24.f, 24.f);
	UPROPERTY(CornerRadiusUnitMode, CPF_Edit)
	EVessaRectBlockUnitMode CornerRadiusUnitMode = EVessaRectBlockUnitMode::Value;
	UPROPERTY(EdgeWidth, CPF_Edit)
	float EdgeWidth = 24.f;
	UPROPERTY(Refraction, CPF_Edit)
	float Refraction = 16.f;
	UPROPERTY(Profile, CPF_Edit)
	EVessaGlassProfile Profile = EVessaGlassProfile::Squircle;
	UPROPERTY(Dispersion, CPF_Edit)
	float Dispersion = 0.15f;
	UPROPERTY(Frost, CPF_Edit)
	float Frost = 0.f;
	UPROPERTY(GlassTint, CPF_Edit)
	FColor GlassTint = FColor(255, 255, 255, 255);
	UPROPERTY(GlassTintStrength, CPF_Edit)
	float GlassTintStrength = 0.f;
	UPROPERTY(Saturation, CPF_Edit)
	float Saturation = 1.1f;
	UPROPERTY(Brightness, CPF_Edit)
	float Brightness = 0.02f;
	UPROPERTY(HighlightColor, CPF_Edit)
	FColor HighlightColor = FColor(255, 255, 255, 255);
	UPROPERTY(HighlightStrength, CPF_Edit)
	float HighlightStrength = 0.6f;
	UPROPERTY(HighlightWidth, CPF_Edit)
	float HighlightWidth = 3.f;
	UPROPERTY(LightAngle, CPF_Edit)
	float LightAngle = 315.f;
	UPROPERTY(ShadowWidth, CPF_Edit)
	float ShadowWidth = 10.f;
	UPROPERTY(ShadowStrength, CPF_Edit)
	float ShadowStrength = 0.15f;

private:
	void Push();
	void UpdateShapeBlendSubscription();
	void RemoveShapeBlendSubscription();
	bool HasBlendOutline() const;
	// The widget's local centre and the blend bounds as a rectangle in its local space (y up).
	void GetBlendRect(FVector2D& OutMin, FVector2D& OutMax) const;

	TArray<FVector4f> BlendRows;
	// Min x, min y, max x, max y around the local centre, y down.
	FVector4f BlendBounds = FVector4f(0.f, 0.f, 0.f, 0.f);
	bool bBlendBoundsValid = false;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> SubscribedManager;
	FDelegateHandle BeforeCanvasUpdateHandle;
	int32 PushCount = 0;
};
