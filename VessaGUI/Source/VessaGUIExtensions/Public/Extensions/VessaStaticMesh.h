#pragma once
// Draws a ready-made triangle mesh inside a UI canvas, placed and coloured with its widget. It
// fills a mesh section of its own rather than joining the canvas's merged draw calls.
#include "CoreMinimal.h"
#include "Extensions/VessaUIStaticMeshCacheData.h"
#include "Visuals/VessaVisualDirectMesh.h"

class UMaterialInstanceDynamic;

UENUM(EVessaStaticMeshVertexColorType, uint8, VessaGUIExtensions, MultiplyWithUIColor = 0, ReplaceByUIColor = 1, NotAffectByUIColor = 2)

class UVessaStaticMesh : public UVessaVisualDirectMesh
{
	UCLASS_BODY(UVessaStaticMesh, UVessaVisualDirectMesh, VessaGUIExtensions)

public:
	// UI sections index with 16 bits; one index value stays free.
	static constexpr int32 MaxVertexCount = 65534;

	UFUNCTION(GetMeshCache, FUNC_BlueprintCallable)
	UVessaUIStaticMeshCacheData* GetMeshCache() const { return MeshCache; }
	UFUNCTION(SetMesh, FUNC_BlueprintCallable, "value")
	void SetMesh(UVessaUIStaticMeshCacheData* value);
	UFUNCTION(GetVertexColorType, FUNC_BlueprintCallable)
	EVessaStaticMeshVertexColorType GetVertexColorType() const { return VertexColorType; }
	UFUNCTION(SetVertexColorType, FUNC_BlueprintCallable, "value")
	void SetVertexColorType(EVessaStaticMeshVertexColorType value);
	UFUNCTION(GetReplaceMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetReplaceMaterial() const { return ReplaceMaterial; }
	UFUNCTION(SetReplaceMaterial, FUNC_BlueprintCallable, "value")
	void SetReplaceMaterial(UMaterialInterface* value);
	UFUNCTION(GetRenderMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetRenderMaterial() const { return GetMaterial(); }
	UFUNCTION(GetOrCreateDynamicMaterialInstance, FUNC_BlueprintCallable)
	UMaterialInstanceDynamic* GetOrCreateDynamicMaterialInstance();

	void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget) override;
	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;
	void FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index) override;
	bool HaveValidData() const override;
	UMaterialInterface* GetMaterial() const override;
	void GetMeshBounds(FVector& OutMin, FVector& OutMax) const override;
	// A canvas update of the widget: colour, placement or mesh changes reach the section here.
	void UpdateGeometry() override;

protected:
	// Writes the cached mesh into the section and hands it to the mesh component; false when
	// there is nowhere to write it yet.
	bool UpdateMeshSection();
	bool NeedsSectionUpdate() const;

	UPROPERTY(MeshCache, CPF_Edit | CPF_Protected)
	TObjectPtr<UVessaUIStaticMeshCacheData> MeshCache;
	UPROPERTY(VertexColorType, CPF_Edit | CPF_Protected)
	EVessaStaticMeshVertexColorType VertexColorType = EVessaStaticMeshVertexColorType::NotAffectByUIColor;
	UPROPERTY(ReplaceMaterial, CPF_Edit | CPF_Protected)
	TObjectPtr<UMaterialInterface> ReplaceMaterial;

	bool bMeshDataChanged = true;
	// The section last written, to notice when the canvas hands over another record.
	TWeakPtr<FVessaUIMeshSection> WrittenSection;
	// Only remembered, so a log line is written once per refused mesh.
	mutable TWeakObjectPtr<UVessaUIStaticMeshCacheData> LastRefusedMesh;
};
