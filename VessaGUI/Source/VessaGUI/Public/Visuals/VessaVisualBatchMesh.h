#pragma once
// The visual whose triangles the render canvas merges into shared draw calls. It owns one
// geometry, tracks which of its streams are dirty, runs the widget's mesh modifiers after each
// rebuild and keeps the widget's row of the canvas's property data texture current.
#include "CoreMinimal.h"
#include "Core/VessaVisual.h"
#include "Materials/MaterialInterface.h"
#include "Templates/SharedPointer.h"
#include "Geometry/VessaUIVertexTransform.h"
#include "Visuals/VessaUIGeometry.h"

class UTexture;
class UVessaMeshModifierBase;
class UVessaUIDataAsTexture;
class UVessaUIGeometryHelper;
struct FVessaUISectionData;

UENUM(EVessaVisualPropertiesForMaterial, uint8, VessaGUI, Size = 0, CenterPosition = 1)

class UVessaVisualBatchMesh : public UVessaVisual
{
	UCLASS_BODY(UVessaVisualBatchMesh, UVessaVisual, VessaGUI, CLASS_Abstract)

public:
	enum EVertexDirty : uint8
	{
		VertexDirtyPosition = 0x01,
		VertexDirtyUV = 0x02,
		VertexDirtyTriangles = 0x04,
		VertexDirtyTexture = 0x08,
		VertexDirtyMaterial = 0x10,
		VertexDirtyModifierOrder = 0x20,
		VertexDirtyAll = 0x3f,
	};
	static constexpr int32 MaxVertices = 65535;

	UVessaVisualBatchMesh();

	// Scripts reach the full mark under the name of the flagged one.
	UFUNCTION_OVERLOAD(MarkVerticesDirty, void (UVessaVisualBatchMesh::*)(), FUNC_BlueprintCallable)
	void MarkVerticesDirty() { MarkAllVerticesDirty(); }
	void MarkAllVerticesDirty();
	virtual void MarkVerticesDirty(bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged, bool bVertexColorChanged);
	void MarkVertexPositionDirty() { MarkVerticesDirty(false, true, false, false); }
	void MarkVertexUVDirty() { MarkVerticesDirty(false, false, true, false); }
	virtual void MarkTextureDirty();
	virtual void MarkMaterialDirty();
	virtual bool NeedsRefreshOnTransformChange() const { return false; }
	virtual void SetMaterialOverride(UMaterialInterface* Material);
	UMaterialInterface* GetMaterialOverride() const { return MaterialOverride; }
	// Hits only where the texel under the first triangle hit is more opaque than Threshold.
	virtual bool RaycastVisiblePixel(float Threshold, FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End);
	// The texel of what the visual draws at a UV; false when it has none it can read.
	virtual bool GetPixelAtUV(const FVector2D& UV, FColor& OutColor)
	{
		(void)UV;
		(void)OutColor;
		return false;
	}
	// A script class answers these four through its events; a native class overrides them.
	virtual UTexture* GetTextureToCreateGeometry();
	virtual UMaterialInterface* GetMaterialToCreateGeometry();
	virtual void OnBeforeCreateOrUpdateGeometry();
	// Fills the geometry; the flags say which streams must be written.
	virtual void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged, bool bVertexColorChanged);
	// The byte column 0 of the data row carries beside the paint-row reference.
	virtual uint8 GetFontPropertyData() const { return 0; }
	// Columns 4 to 12 of the data row.
	virtual void WritePropertyData(UVessaUIDataAsTexture* DataTexture) { (void)DataTexture; }
	virtual bool NeedsGeometryUpdate() const;

	UFUNCTION(GetBlendMode, FUNC_BlueprintCallable)
	EVessaUIBlendMode GetBlendMode() const { return BlendMode; }
	UFUNCTION(SetBlendMode, FUNC_BlueprintCallable, "Value")
	void SetBlendMode(EVessaUIBlendMode Value);
	uint8 GetPropertiesForMaterial() const { return PropertiesForMaterial; }
	void SetPropertiesForMaterial(uint8 Value) { PropertiesForMaterial = Value; }

	void RebuildAllVertices();
	void AddMeshModifier(UVessaMeshModifierBase* Modifier);
	void RemoveMeshModifier(UVessaMeshModifierBase* Modifier);
	const TArray<TWeakObjectPtr<UVessaMeshModifierBase>>& GetMeshModifiers() const { return MeshModifiers; }

	// A read-only copy of the geometry for the render side, copied again only on change.
	TSharedPtr<FVessaUIGeometry> GetGeometrySnapshot();
	const TSharedPtr<FVessaUIGeometry>& GetGeometry() const { return Geometry; }
	uint8 GetVertexDirtyFlags() const { return VertexDirtyFlags; }
	FVector GetLocalBoundsMin() const { return LocalBoundsMin; }
	FVector GetLocalBoundsMax() const { return LocalBoundsMax; }

	// Moves the local vertices into canvas space (safe on a worker while bInUse is set).
	static void TransformVerticesToCanvas(const FVessaUIVertexTransformContext& Context, FVessaUIGeometry& InGeometry);

	void OnWidgetStarted() override;
	bool LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End) override;
	bool GetClipShape(FVessaClipShape& OutShape) const override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void MarkAllDirty() override;
	void UpdateGeometry() override;
	void GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const override;
	void GetLocalBounds(FVector& OutMin, FVector& OutMax) const override;

	// What a visual may put in a section of its own for the canvas (false: nothing), and what the
	// canvas keeps with the visual's draw-call element.
	virtual bool FillSectionData(FVessaUISectionData& SectionData) { (void)SectionData; return false; }
	virtual TSharedPtr<FVessaUISectionData> GetSectionSharedData() { return nullptr; }

	UEVENT(ReceiveGetTextureToCreateGeometry)
	virtual UTexture* ReceiveGetTextureToCreateGeometry_Implementation() { return nullptr; }
	UEVENT(ReceiveGetMaterialToCreateGeometry)
	virtual UMaterialInterface* ReceiveGetMaterialToCreateGeometry_Implementation() { return nullptr; }
	UEVENT(ReceiveOnBeforeCreateOrUpdateGeometry)
	virtual void ReceiveOnBeforeCreateOrUpdateGeometry_Implementation() {}
	UEVENT(ReceiveOnUpdateGeometry, "InGeometryHelper", "InTriangleChanged", "InVertexPositionChanged", "InVertexUVChanged", "InVertexColorChanged")
	virtual void ReceiveOnUpdateGeometry_Implementation(UVessaUIGeometryHelper* InGeometryHelper, bool InTriangleChanged, bool InVertexPositionChanged,
		bool InVertexUVChanged, bool InVertexColorChanged)
	{
		(void)InGeometryHelper;
		(void)InTriangleChanged;
		(void)InVertexPositionChanged;
		(void)InVertexUVChanged;
		(void)InVertexColorChanged;
	}
	UVessaUIGeometryHelper* GetGeometryHelper() const { return GeometryHelper; }

	// The warning composed for the last geometry of 65535 or more vertices (empty before).
	const FText& GetLastVertexCountWarning() const { return LastVertexCountWarning; }

protected:
	// A script class builds through its events and the geometry helper.
	bool IsScriptVisual() const;
	UVessaCanvas* GetCanvasForUpdate() const;
	void WriteDataRowColumns(UVessaUIDataAsTexture* DataTexture, int32 Column, const uint32* Values, int32 Count);
	void WriteFloatColumn(UVessaUIDataAsTexture* DataTexture, int32 Column, float Value) { WriteFloatColumns(DataTexture, Column, &Value, 1); }
	void WriteFloatColumns(UVessaUIDataAsTexture* DataTexture, int32 Column, const float* Values, int32 Count);
	void WriteLayerColumn(UVessaUIDataAsTexture* DataTexture, int32 Value);
	void SortMeshModifiers();

	TSharedPtr<FVessaUIGeometry> Geometry;
	TSharedPtr<FVessaUIGeometry> GeometrySnapshot;
	UPROPERTY(PropertiesForMaterial, CPF_Edit)
	uint8 PropertiesForMaterial = 0;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(MaterialOverride, CPF_Transient)
	TObjectPtr<UMaterialInterface> MaterialOverride;
	TArray<TWeakObjectPtr<UVessaMeshModifierBase>> MeshModifiers;
	// Handed to a script class's geometry event, bound to Geometry for the call.
	UPROPERTY(GeometryHelper, CPF_Transient)
	TObjectPtr<UVessaUIGeometryHelper> GeometryHelper;
	uint8 VertexDirtyFlags = VertexDirtyAll;
	FVector LocalBoundsMin = FVector(0.0, 0.0, 0.0);
	FVector LocalBoundsMax = FVector(0.0, 0.0, 0.0);
	FText LastVertexCountWarning;
};

// The types this class reflects references to.
#include "Visuals/VessaUIGeometryHelper.h"
