#pragma once
// The base of visuals that draw through mesh sections of their own (a static mesh, a particle
// system) instead of the canvas's merged draw calls. The canvas gives it one section of its UI
// mesh per section it reports; the subclass fills the section's vertices and indices and hands
// them to the mesh component, and this base keeps the sections' data-row coordinate and its own
// data row up to date.
#include "CoreMinimal.h"
#include "Core/VessaVisual.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class UMaterialInterface;
class UTexture;
class UVessaCanvas;
class UVessaUIMeshComponent;
struct FVessaUIMeshSection;

// How one section of a direct mesh draws this frame.
struct FVessaDirectMeshSectionInfo
{
	// Through the built-in UI shader with Texture and BlendMode, instead of Material.
	bool bUseUIShader = false;
	TWeakObjectPtr<UTexture> Texture;
	TWeakObjectPtr<UMaterialInterface> Material;
	uint8 BlendMode = 0;
};

class UVessaVisualDirectMesh : public UVessaVisual
{
	UCLASS_BODY(UVessaVisualDirectMesh, UVessaVisual, VessaGUI, CLASS_Abstract)

public:
	UVessaVisualDirectMesh();

	// Own virtual operations, in slot order.
	virtual void SetSection(UVessaUIMeshComponent* InMeshComponent, const TSharedPtr<FVessaUIMeshSection>& InSection);
	// Index 0 starts the list again; a negative index only remembers the component.
	virtual void SetSectionAt(UVessaUIMeshComponent* InMeshComponent, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index);
	virtual void RequestRebuild();
	// The canvas draws the visual only while this holds.
	virtual bool HaveValidData() const PURE_VIRTUAL(UVessaVisualDirectMesh::HaveValidData, return false;);
	virtual UMaterialInterface* GetMaterial() const PURE_VIRTUAL(UVessaVisualDirectMesh::GetMaterial, return nullptr;);
	virtual bool HasMeshToDraw() const { return true; }
	virtual bool CanBoundsChangeEveryFrame() const { return false; }
	// Asked once per frame of a visual on its canvas's per-frame list.
	virtual bool HaveBoundsChanged() { return false; }
	// A visual that does joins its canvas's per-frame list, which asks HasChangedThisFrame once
	// per frame; a yes refreshes the mesh's bounds. A visual whose bounds may move every frame
	// needs that check, and its bounds changing is what changed.
	virtual bool NeedsPerFrameUpdate() const { return CanBoundsChangeEveryFrame(); }
	virtual bool HasChangedThisFrame() { return HaveBoundsChanged(); }

	// What the canvas asks when it hands out sections.
	virtual int32 GetSectionCount() const { return 1; }
	// Whether the section draws this frame, and how; the default draws every section with
	// GetMaterial.
	virtual bool GetSectionDrawInfo(int32 Index, FVessaDirectMeshSectionInfo& OutInfo) const;
	// The two corners of what the sections cover, in the widget's local space.
	virtual void GetMeshBounds(FVector& OutMin, FVector& OutMax) const { GetLocalBounds(OutMin, OutMax); }
	// The canvas hands the visual the section it will draw for Index; the default remembers
	// it and asks the subclass to refresh it.
	virtual void FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index);
	// The shading byte of the data row's first column: how the UI shader reads the visual's
	// vertices (0: as plain geometry).
	virtual uint8 GetShaderKind() const { return 0; }

	// The section kept for Index, when it still belongs to this visual, at that index, in the
	// remembered mesh component.
	TSharedPtr<FVessaUIMeshSection> GetSectionAt(int32 Index) const;
	// After a subclass rebuilt its primary section: the data-row coordinate into its vertices,
	// then the data row itself.
	void UpdateSectionRowData();
	void UpdatePropertyData();

	UVessaUIMeshComponent* GetMeshComponent() const { return MeshComponent.Get(); }
	int32 GetExtraSectionCount() const { return ExtraSections.Num(); }
	bool IsSectionDirty() const { return bSectionDirty; }
	void ClearSectionDirty() { bSectionDirty = false; }

	void OnWidgetStarted() override;
	void MarkAllDirty() override;
	void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget) override;
	// The canvas never rebuilds a direct mesh's geometry: the subclass owns its sections.
	void UpdateGeometry() override {}
	bool LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End) override;

protected:
	UPROPERTY(PropertiesForMaterial, CPF_Edit)
	uint8 PropertiesForMaterial = 0;
	bool bSectionDirty = true;
	TWeakObjectPtr<UVessaUIMeshComponent> MeshComponent;
	TWeakPtr<FVessaUIMeshSection> Section;
	TArray<TWeakPtr<FVessaUIMeshSection>> ExtraSections;
};
