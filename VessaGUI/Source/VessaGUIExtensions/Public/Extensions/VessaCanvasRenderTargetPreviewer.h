#pragma once
// Shows the render target of another canvas as a quad. With group blend on and no material it
// is drawn instead as a section of its own, blended over what lies beneath with its own blend
// mode and opacity; the retainer box drives that path.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIBlendMode.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UTexture;
class UVessaCanvas;

class UVessaCanvasRenderTargetPreviewer : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaCanvasRenderTargetPreviewer, UVessaVisualBatchMesh, VessaGUIExtensions)

public:
	~UVessaCanvasRenderTargetPreviewer() override;

	UFUNCTION(SetPreviewCanvas, FUNC_BlueprintCallable, "value")
	void SetPreviewCanvas(UVessaCanvas* value);
	UFUNCTION(GetPreviewCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetPreviewCanvas() const { return Canvas.Get(); }
	UFUNCTION(SetPreviewMaterial, FUNC_BlueprintCallable, "value")
	void SetPreviewMaterial(UMaterialInterface* value);
	UFUNCTION(GetPreviewMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetPreviewMaterial() const { return Material; }

	// Switching group blend off is (false, Alpha, 1).
	void SetGroupBlend(bool bEnabled, EVessaUIBlendMode Mode, float Opacity);
	bool IsGroupBlendEnabled() const { return bGroupBlendEnabled; }
	EVessaUIBlendMode GetGroupBlendMode() const { return GroupBlendMode; }
	float GetGroupOpacity() const { return GroupOpacity; }
	const FVessaUISpriteInfo& GetPreviewSpriteInfo() const { return SpriteInfo; }
	// The own section: the retained picture composited over the render canvas.
	bool GetOwnSectionData(FVessaUISectionData& OutData);

	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;
	bool FillsOwnLayerSectionData() const override { return bOwnSection; }
	bool FillCustomSectionData(FVessaUISectionData& Data) override { return GetOwnSectionData(Data); }
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void OnCanvasSettingsChanged() override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override { return Material; }
	void OnBeforeCreateOrUpdateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

protected:
	// The previewed canvas's own render target, else the one made for it; none unless it renders
	// to a target.
	UTexture* GetPreviewTexture() const;
	void SubscribeToCanvas();
	void UnsubscribeFromCanvas();
	void UpdatePreviewSize();
	void OnPreviewTargetChanged();
	void RefreshOwnSection();

	UPROPERTY(Canvas, CPF_Edit | CPF_DisableEditOnTemplate)
	TWeakObjectPtr<UVessaCanvas> Canvas;
	// The ordinary path's material, used unchanged.
	UPROPERTY(Material, CPF_Edit)
	TObjectPtr<UMaterialInterface> Material;

	FVessaUISpriteInfo SpriteInfo;
	bool bGroupBlendEnabled = false;
	EVessaUIBlendMode GroupBlendMode = EVessaUIBlendMode::Alpha;
	float GroupOpacity = 1.0f;
	bool bOwnSection = false;
	bool bSubscribed = false;
};
