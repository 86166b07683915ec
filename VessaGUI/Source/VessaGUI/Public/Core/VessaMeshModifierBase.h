#pragma once
// A component that rewrites its widget's batch-mesh geometry after every rebuild. It registers
// with the visual while it is enabled; the visual runs the modifiers in execution order.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

struct FVessaUIGeometry;

class UVessaMeshModifierBase : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaMeshModifierBase, UVessaUIBehaviour, VessaGUI)

public:
	// Lower orders run first.
	virtual uint8 GetExecuteOrder() const { return UsesSecondPass() ? 3 : 0; }
	// Which vertex streams this modifier changes.
	virtual void GetModifiedStreams(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
	{
		OutTriangles = OutPositions = OutUVs = OutColors = true;
	}
	virtual bool UsesSecondPass() const { return false; }
	virtual void ModifyGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged)
	{
		(void)Geometry;
		(void)bTrianglesChanged;
		(void)bUVsChanged;
		(void)bColorsChanged;
		(void)bPositionsChanged;
	}
};
