#pragma once
// The visual whose geometry an exchangeable mesh source fills (a cylinder, a curved plane or a
// script's own). It draws with the default white texture unless its material brings more.
#include "CoreMinimal.h"
#include "Geometry/VessaUICustomMeshSource.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaCustomMesh : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaCustomMesh, UVessaVisualBatchMesh, VessaGUI)

public:
	UFUNCTION(GetCustomMesh, FUNC_BlueprintCallable)
	UVessaUICustomMeshSource* GetCustomMesh() const { return CustomMesh; }
	// A different source rebuilds everything.
	UFUNCTION(SetCustomMesh, FUNC_BlueprintCallable, "Value")
	void SetCustomMesh(UVessaUICustomMeshSource* Value);

	// The source decides whether its geometry may join its neighbours' draw call.
	bool SupportsDrawCallBatching() const;
	// Whether a ray hit on a face counts, and at which texture coordinate: the source's answer,
	// true without a source.
	bool HitTestPoint(int32 FaceIndex, const FVector& HitPoint, const FVector& Start, const FVector& End, FVector2D& OutUV);

	UTexture* GetTextureToCreateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

protected:
	// Whether the script class implements the geometry event itself.
	bool ScriptBuildsGeometry() const;

	UPROPERTY(CustomMesh, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaUICustomMeshSource> CustomMesh;
};
