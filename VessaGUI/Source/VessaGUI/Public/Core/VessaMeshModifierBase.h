#pragma once
// A component that rewrites its widget's batch-mesh geometry after every rebuild. The visual
// runs its live, enabled modifiers in order group, then component order.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

struct FVessaUIGeometry;

class UVessaMeshModifierBase : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaMeshModifierBase, UVessaUIBehaviour, VessaGUI)

public:
	UVessaMeshModifierBase()
	{
		SkipNativeTick(StaticClass());
		SkipNativeTransformNotify(StaticClass());
	}

	bool GetEnable() const { return bEnable; }
	// A change rebuilds every channel of the widget's mesh.
	UFUNCTION(SetEnable, FUNC_BlueprintCallable, "Value")
	void SetEnable(bool Value);

	virtual void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged)
	{
		(void)Geometry;
		(void)bTrianglesChanged;
		(void)bUVsChanged;
		(void)bColorsChanged;
		(void)bPositionsChanged;
	}
	// Which vertex channels this modifier changes.
	virtual void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
	{
		OutTriangles = OutPositions = OutUVs = OutColors = true;
	}
	// Modifiers that add copies of the geometry run after the others.
	virtual bool IsLateModifier() const { return false; }
	virtual uint8 GetModifierOrderGroup() const { return IsLateModifier() ? 3 : 0; }

protected:
	// Asks the widget's batch mesh to rebuild the given channels.
	void MarkMeshDirty(bool bTriangles, bool bPositions, bool bUVs, bool bColors);

	UPROPERTY(bEnable, CPF_Edit)
	bool bEnable = true;
};
