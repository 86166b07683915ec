#pragma once
// Widgets and texts that draw with the output of a post-process visual rendered into a target:
// the element's material gets that target and the matrix that maps world positions into the
// effect's rectangle, so it samples the effect at the right place wherever the element sits.
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Visuals/VessaVisualPostProcess.h"

class UMaterialInstanceDynamic;

namespace VessaPostProcessRenderElementDetail
{
template <typename TElement>
bool Subscribe(TElement* Element, bool bTextElement);
template <typename TElement>
void Unsubscribe(TElement* Element);
}

class UVessaPostProcessRenderElement : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaPostProcessRenderElement, UVessaVisualBatchMesh, VessaGUIExtensions)

public:
	~UVessaPostProcessRenderElement() override;

	// The four rows of the world-to-effect transform: the inverse of the source widget's world
	// transform (identity for a zero scale), with width, height and the left-bottom corner in W.
	static void SetWorldToPostProcessParameters(const UVessaVisualPostProcess* Source, UMaterialInstanceDynamic* Instance);

	UMaterialInstanceDynamic* GetMaterialInstance() const { return MaterialInstanceDynamic; }
	bool IsSubscribed() const { return bSubscribed; }

	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override;
	void OnBeforeCreateOrUpdateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

	UPROPERTY(PostProcess, CPF_Edit | CPF_DisableEditOnTemplate)
	TWeakObjectPtr<UVessaVisualPostProcess> PostProcess;
	// Parent of the instance; an instance once made stays in use.
	UPROPERTY(Material, CPF_Edit)
	TObjectPtr<UMaterialInterface> Material;

protected:
	template <typename TElement>
	friend bool VessaPostProcessRenderElementDetail::Subscribe(TElement* Element, bool bTextElement);
	template <typename TElement>
	friend void VessaPostProcessRenderElementDetail::Unsubscribe(TElement* Element);

	void SubscribeToPostProcess();
	void UnsubscribeFromPostProcess();
	void EnsureMaterialInstance();

	UPROPERTY(MaterialInstanceDynamic, CPF_Transient | CPF_Edit | CPF_EditConst | CPF_TextExportTransient | CPF_DuplicateTransient | CPF_Protected)
	TObjectPtr<UMaterialInstanceDynamic> MaterialInstanceDynamic;
	bool bSubscribed = false;
	TWeakObjectPtr<UVessaWidget> SubscribedWidget;
	TWeakObjectPtr<UVessaVisualPostProcess> SubscribedSource;
	FDelegateHandle DimensionsHandle;
	FDelegateHandle TransformHandle;
	FDelegateHandle TargetHandle;
};

// Text whose material instance (made from the text's OverrideMaterial) gets the source's target
// as "VessaUI_PostProcessTexture" and the same rows; without an override there is no instance.
class UVessaPostProcessRenderElement_Text : public UVessaText
{
	UCLASS_BODY(UVessaPostProcessRenderElement_Text, UVessaText, VessaGUIExtensions)

public:
	~UVessaPostProcessRenderElement_Text() override;

	UMaterialInstanceDynamic* GetMaterialInstance() const { return MaterialInstanceDynamic; }
	bool IsSubscribed() const { return bSubscribed; }

	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override;
	void OnBeforeCreateOrUpdateGeometry() override;

	UPROPERTY(PostProcess, CPF_Edit | CPF_DisableEditOnTemplate)
	TWeakObjectPtr<UVessaVisualPostProcess> PostProcess;

protected:
	template <typename TElement>
	friend bool VessaPostProcessRenderElementDetail::Subscribe(TElement* Element, bool bTextElement);
	template <typename TElement>
	friend void VessaPostProcessRenderElementDetail::Unsubscribe(TElement* Element);

	void SubscribeToPostProcess();
	void UnsubscribeFromPostProcess();
	void EnsureMaterialInstance();

	UPROPERTY(MaterialInstanceDynamic, CPF_Transient | CPF_Edit | CPF_EditConst | CPF_TextExportTransient | CPF_DuplicateTransient | CPF_Protected)
	TObjectPtr<UMaterialInstanceDynamic> MaterialInstanceDynamic;
	bool bSubscribed = false;
	TWeakObjectPtr<UVessaWidget> SubscribedWidget;
	TWeakObjectPtr<UVessaVisualPostProcess> SubscribedSource;
	FDelegateHandle DimensionsHandle;
	FDelegateHandle TransformHandle;
	FDelegateHandle TargetHandle;
};
