/*
 * Connects a modifier component to the batch mesh its widget currently shows and gives blueprint
 * subclasses a way to edit that mesh's geometry. GetVisualBatchMesh does the linking: while the
 * modifier is registered, it moves the modifier from the old mesh to the new one when the visual
 * has changed. Dirty marking, registration and unregistration all go through it.
 */
#include "Core/VessaMeshModifierBase.h"

#include "Core/VessaWidget.h"
#include "Library/VessaVisualBatchMeshModifierHelper.h"
#include "Visuals/VessaUIGeometry.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <cmath>
#include <cstring>

UVessaVisualBatchMesh* UVessaMeshModifierBase::GetVisualBatchMesh()
{
	UVessaWidget* Widget = GetWidget();
	UVessaVisualBatchMesh* Mesh = IsValid(Widget) ? Cast<UVessaVisualBatchMesh>(Widget->GetVisual()) : nullptr;
	if (!IsValid(Mesh))
	{
		Mesh = nullptr;
	}
	UVessaVisualBatchMesh* Previous = AttachedMesh.Get();
	if (Mesh != Previous)
	{
		// Stored before the calls below, so a call back into this method finds no change and does
		// not repeat the move.
		AttachedMesh = Mesh;
		if (bModifierRegistered)
		{
			if (Previous)
			{
				Previous->RemoveMeshModifier(this);
			}
			if (Mesh)
			{
				Mesh->AddMeshModifier(this);
			}
		}
	}
	return Mesh;
}

void UVessaMeshModifierBase::MarkMeshDirty(bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	if (UVessaVisualBatchMesh* Mesh = GetVisualBatchMesh())
	{
		Mesh->MarkVerticesDirty(bTriangles, bPositions, bUVs, bColors);
	}
}

void UVessaMeshModifierBase::SetEnable(bool Value)
{
	if (Value == bEnable)
	{
		return;
	}
	bEnable = Value;
	MarkMeshDirty(true, true, true, true);
}

void UVessaMeshModifierBase::OnRegister()
{
	Super::OnRegister();
	UVessaWidget* Widget = GetWidget();
	if (IsValid(Widget) && !ComponentsChangedHandle.IsValid())
	{
		// The mesh runs modifiers of one group in component order, so a re-order re-sorts them.
		ComponentsChangedHandle = Widget->OnComponentsChangedEvent.AddWeakLambda(this, [this](EVessaComponentsChange Change) {
			if (Change == EVessaComponentsChange::Moved)
			{
				if (UVessaVisualBatchMesh* Mesh = GetVisualBatchMesh())
				{
					Mesh->RebuildAllVertices();
				}
			}
		});
	}
	// Set before the lookup, because GetVisualBatchMesh adds the modifier to a mesh only while
	// this flag is true.
	bModifierRegistered = true;
	GetVisualBatchMesh();
}

void UVessaMeshModifierBase::OnUnregister()
{
	// Read before the base class unregisters, since the widget may not be reachable afterwards and
	// its event must still be unbound.
	UVessaWidget* Widget = GetWidget();
	Super::OnUnregister();
	if (ComponentsChangedHandle.IsValid())
	{
		if (IsValid(Widget))
		{
			Widget->OnComponentsChangedEvent.Remove(ComponentsChangedHandle);
		}
		ComponentsChangedHandle.Reset();
	}
	// Runs while the flag is still true: if the widget or its visual is gone, the lookup itself
	// removes the modifier from the previous mesh. The removal below covers a mesh that is still
	// there.
	UVessaVisualBatchMesh* Mesh = GetVisualBatchMesh();
	bModifierRegistered = false;
	if (Mesh)
	{
		Mesh->RemoveMeshModifier(this);
	}
	AttachedMesh.Reset();
}

void UVessaMeshModifierBase::ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged)
{
	(void)bTrianglesChanged;
	(void)bUVsChanged;
	(void)bColorsChanged;
	(void)bPositionsChanged;
	if (!IsBlueprintClass())
	{
		return;
	}
	// One helper is created on first use and then reused; it points at the geometry only while the
	// script event runs.
	if (!GeometryModifierHelper)
	{
		GeometryModifierHelper = NewObject<UVessaVisualBatchMeshModifierHelper>(this);
	}
	UVessaVisualBatchMeshModifierHelper* Helper = GeometryModifierHelper;
	Helper->BindGeometry(&Geometry);
	ReceiveModifyUIGeometry(Helper);
	// The geometry is the mesh's own and lives on; a script that kept the helper must not reach it.
	Helper->BindGeometry(nullptr);
}

void FVessaUIGeometry::PrepareCopiedVertices(int32 FirstVertex)
{
	for (int32 Index = FMath::Max(FirstVertex, 0); Index < VertexAttributes.Num(); ++Index)
	{
		FVessaUIVertexAttribute& Attribute = VertexAttributes[Index];
		std::memset(Attribute.ExtraData, 0, sizeof(Attribute.ExtraData));
		if (bIsTextGeometry)
		{
			float& Layer = Attribute.UV2.X;
			// Wraps the value into the range from -64 up to but not including 64: 130 becomes 2,
			// 100 becomes -28 and 64 becomes -64.
			Layer = Layer - 128.0f * std::floor(Layer / 128.0f + 0.5f);
			// Checked after the wrap, so 127 first turns into -1 and then into -33.
			if (Layer >= -8.5f && Layer < -0.5f)
			{
				Layer = -33.0f;
			}
		}
	}
}
