#pragma once
// The base of the screen effects (blur, glass, pixelate, ...): a visual that draws no triangles of
// its own but hands the render-thread proxy of its subclass the area under its widget (or the
// whole root canvas), a tint, an optional mask and an optional render target to draw into. The
// proxy sees the visual only through render commands.
#include "CoreMinimal.h"
#include "Core/VessaVisual.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Math/Vector4.h"
#include "Templates/SharedPointer.h"
#include "UObject/StrongObjectPtr.h"
#include "VessaPostProcessProxyHandle.h"
#include "Visuals/VessaUIGeometry.h"

UENUM(EVessaBackgroundBlurRenderType, uint8, VessaGUI, Screen = 0, RenderTarget = 1)

// One corner of the effect quad as the proxy's region pass reads it.
struct FVessaPostProcessScreenVertex
{
	FVector2f ClipPosition = FVector2f(0, 0);
	float Zero = 0.0f;
	FVector3f CanvasPosition = FVector3f(0, 0, 0);
};

class UVessaVisualPostProcess : public UVessaVisual
{
	UCLASS_BODY(UVessaVisualPostProcess, UVessaVisual, VessaGUI, CLASS_Abstract)

public:
	enum EEffectDirty : uint8
	{
		EffectDirtyPositions = 0x01,
		EffectDirtyUVs = 0x02,
	};

	UVessaVisualPostProcess();

	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "Value")
	void SetEnabled(bool Value);
	UFUNCTION(GetMaskTexture, FUNC_BlueprintCallable)
	UTexture2D* GetMaskTexture() const { return MaskTexture; }
	UFUNCTION(SetMaskTexture, FUNC_BlueprintCallable, "Value")
	void SetMaskTexture(UTexture2D* Value);
	UFUNCTION(GetMaskTextureUVRect, FUNC_BlueprintCallable)
	FVector4 GetMaskTextureUVRect() const { return MaskTextureUVRect; }
	UFUNCTION(SetMaskTextureUVRect, FUNC_BlueprintCallable, "Value")
	void SetMaskTextureUVRect(const FVector4& Value);
	UFUNCTION(GetUseFullSize, FUNC_BlueprintCallable)
	bool GetUseFullSize() const { return bUseFullSize; }
	UFUNCTION(SetUseFullSize, FUNC_BlueprintCallable, "Value")
	void SetUseFullSize(bool Value);
	UFUNCTION(GetRenderType, FUNC_BlueprintCallable)
	EVessaBackgroundBlurRenderType GetRenderType() const { return RenderType; }
	UFUNCTION(SetRenderType, FUNC_BlueprintCallable, "Value")
	void SetRenderType(EVessaBackgroundBlurRenderType Value);
	UFUNCTION(GetTintMode, FUNC_BlueprintCallable)
	EVessaPostProcessTintMode GetTintMode() const { return TintMode; }
	UFUNCTION(SetTintMode, FUNC_BlueprintCallable, "Value")
	void SetTintMode(EVessaPostProcessTintMode Value);
	UFUNCTION(GetTintStrength, FUNC_BlueprintCallable)
	float GetTintStrength() const { return TintStrength; }
	// Kept in [0, 1]; a change of at most 1e-8 is none.
	UFUNCTION(SetTintStrength, FUNC_BlueprintCallable, "Value")
	void SetTintStrength(float Value);
	UFUNCTION(GetOutputRenderTarget, FUNC_BlueprintCallable)
	UTextureRenderTarget2D* GetOutputRenderTarget() const { return OutputRenderTarget; }
	UTextureRenderTarget2D* GetAutoOutputRenderTarget() const { return AutoOutputRenderTarget; }

	// Own virtual operations, in slot order.
	virtual void RequestRebuild();
	// The subclass's proxy, made on first demand (and adopted with AdoptRenderProxy).
	virtual TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() PURE_VIRTUAL(UVessaVisualPostProcess::GetRenderProxy, return nullptr;);
	// Whether the canvas adds the effect: enabled and with its quad built.
	virtual bool ShouldDraw() const;
	virtual void BuildQuad(bool bPositions, bool bUVs, bool bColor);
	virtual void RefreshProxyVertices();
	virtual void UpdateRenderProxy();

	// The UVs of the quad change on the render side only: a redraw, no rebuild.
	void MarkRenderDirty();
	void MarkQuadDirty();
	// The root canvas's widget with bUseFullSize, else the visual's own widget.
	UVessaWidget* GetEffectAreaWidget() const;
	void SendMaskTextureToRenderer();
	void SendSourceTextureToRenderer();
	void UpdateAutoOutputRenderTarget();
	// Raised when the target the effect draws into may have changed: another render type, or the
	// automatic target made or resized. Render elements that show the output follow it.
	using FOutputRenderTargetChanged = TMulticastDelegate<void(UVessaVisualPostProcess*)>;
	FOutputRenderTargetChanged OnOutputRenderTargetChanged;

	const TSharedPtr<FVessaUIGeometry>& GetGeometry() const { return Geometry; }
	// The canvas-space rectangle the effect quad covers once it has been placed on its canvas;
	// false while there is no placed quad to tell it.
	bool GetRenderDataRect(FVector2D& OutMin, FVector2D& OutMax) const;
	uint8 GetEffectDirtyFlags() const { return EffectDirtyFlags; }
	const TArray<FVessaPostProcessScreenVertex>& GetScreenQuad() const { return ScreenQuad; }
	const TArray<FVessaUIQuadVertex>& GetQuadVertices() const { return QuadVertices; }
	const FVessaPostProcessProxyHandle& GetRenderProxyHandle() const { return RenderProxy; }

	void OnWidgetStarted() override;
	void OnDetached() override;
	void BeginDestroy() override;
	void PostLoad() override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void OnTransformUpdated() override;
	void OnCanvasSettingsChanged() override;
	void MarkAllDirty() override;
	void UpdateGeometry() override;
	// The area widget's rectangle in its own units; the bounds add the base's depth to it.
	void GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const override;
	bool LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End) override;

protected:
	// Takes the subclass's new proxy and pushes the whole state to it.
	void AdoptRenderProxy(TSharedPtr<FVessaPostProcessRenderElementProxy> Proxy);
	void MarkWidget(bool bRebuildDrawCalls) const;

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	TSharedPtr<FVessaUIGeometry> Geometry;
	UPROPERTY(MaskTexture, CPF_Edit)
	TObjectPtr<UTexture2D> MaskTexture;
	UPROPERTY(MaskTextureUVRect, CPF_Edit)
	FVector4 MaskTextureUVRect = FVector4(0.0, 0.0, 1.0, 1.0);
	UPROPERTY(bUseFullSize, CPF_Edit)
	bool bUseFullSize = false;
	UPROPERTY(RenderType, CPF_Edit)
	EVessaBackgroundBlurRenderType RenderType = EVessaBackgroundBlurRenderType::Screen;
	UPROPERTY(OutputRenderTarget, CPF_Edit)
	TObjectPtr<UTextureRenderTarget2D> OutputRenderTarget;
	UPROPERTY(AutoOutputRenderTarget, CPF_Transient)
	TObjectPtr<UTextureRenderTarget2D> AutoOutputRenderTarget;
	UPROPERTY(TintMode, CPF_Edit)
	EVessaPostProcessTintMode TintMode = EVessaPostProcessTintMode::Multiply;
	UPROPERTY(TintStrength, CPF_Edit)
	float TintStrength = 1.0f;
	TStrongObjectPtr<UTextureRenderTarget2D> AutoTargetReference;
	uint8 EffectDirtyFlags = EffectDirtyPositions | EffectDirtyUVs;
	FVessaPostProcessProxyHandle RenderProxy;
	TArray<FVessaPostProcessScreenVertex> ScreenQuad;
	TArray<FVessaUIQuadVertex> QuadVertices;
};
