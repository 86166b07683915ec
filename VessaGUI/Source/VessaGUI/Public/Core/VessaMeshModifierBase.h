#pragma once
// A component that rewrites its widget's batch-mesh geometry after every rebuild. It attaches
// itself to the widget's batch mesh while registered; the mesh runs its live, enabled modifiers
// in order group, then component order. Script subclasses write their edits through the helper
// that the script hook hands them.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Delegates/IDelegateInstance.h"
#include "Library/VessaVisualBatchMeshModifierHelper.h"
#include "UObject/WeakObjectPtr.h"

struct FVessaUIGeometry;
class UVessaVisualBatchMesh;

class UVessaMeshModifierBase : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaMeshModifierBase, UVessaUIBehaviour, VessaGUI, CLASS_Abstract)

public:
	UVessaMeshModifierBase()
	{
		SkipNativeTick(StaticClass());
		SkipNativeTransformNotify(StaticClass());
	}

	UFUNCTION(GetEnable, FUNC_BlueprintCallable)
	bool GetEnable() const { return bEnable; }
	// A change rebuilds every channel of the widget's mesh.
	UFUNCTION(SetEnable, FUNC_BlueprintCallable, "Value")
	void SetEnable(bool Value);
	// The widget's visual when it is a batch mesh. Moves the registration when the visual changed
	// since the last call, so a replaced visual is picked up here.
	UFUNCTION(GetVisualBatchMesh, FUNC_BlueprintCallable)
	UVessaVisualBatchMesh* GetVisualBatchMesh();

	// Own virtual operations, in slot order. The base edit is the script hook: it reaches only
	// script classes.
	virtual void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged);
	// Which vertex channels this modifier changes; note the order differs from the edit's flags.
	virtual void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
	{
		OutTriangles = OutPositions = OutUVs = OutColors = true;
	}
	// Modifiers that add copies of the geometry run after the others.
	virtual bool IsLateModifier() const { return false; }
	virtual uint8 GetModifierOrderGroup() const { return IsLateModifier() ? 3 : 0; }

	UEVENT(ReceiveModifyUIGeometry, "InGeometryModifierHelper")
	virtual void ReceiveModifyUIGeometry_Implementation(UVessaVisualBatchMeshModifierHelper* InGeometryModifierHelper) { (void)InGeometryModifierHelper; }

	UVessaVisualBatchMesh* GetAttachedMesh() const { return AttachedMesh.Get(); }

protected:
	void OnRegister() override;
	void OnUnregister() override;
	// Asks the widget's batch mesh to rebuild the given channels.
	void MarkMeshDirty(bool bTriangles, bool bPositions, bool bUVs, bool bColors);

	FDelegateHandle ComponentsChangedHandle;
	UPROPERTY(bEnable, CPF_Edit)
	bool bEnable = true;
	TWeakObjectPtr<UVessaVisualBatchMesh> AttachedMesh;
	bool bModifierRegistered = false;
	UPROPERTY(GeometryModifierHelper, CPF_Transient)
	TObjectPtr<UVessaVisualBatchMeshModifierHelper> GeometryModifierHelper;
};
