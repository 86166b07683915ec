/*
 * Gives a widget's layer an opacity, blend mode and mask of its own, by attaching the group to the
 * widget while it is registered and enabled. The setters store a value and pass through Refresh,
 * which marks the render canvas dirty and asks for new draw calls when the isolation result flips.
 * FillRenderLayerParams copies the values out for rendering and registers the mask's clip entry on
 * the root canvas the first time it is needed. The entry and the canvas it came from are kept as a
 * pair, so that it is given back to that same canvas.
 */
#include "Shapes/VessaLayerGroup.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"

UVessaLayerGroup::UVessaLayerGroup()
{
	SkipNativeTick(StaticClass());
	SetStartWithTickEnabled(false);
}

bool UVessaLayerGroup::IsIsolated() const
{
	// One condition is enough: an opacity of 0.5 isolates the group whatever Isolation says.
	return Isolation == EVessaLayerGroupIsolation::Isolated || GroupOpacity < 1.f || GroupBlendMode != EVessaUIBlendMode::Alpha || GroupMask.IsEnabled();
}

void UVessaLayerGroup::RequestFullUpdate(bool bRebuildDrawCalls)
{
	UVessaWidget* Widget = GetWidget();
	if (UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr)
	{
		Canvas->MarkAllDirty(bRebuildDrawCalls);
	}
}

void UVessaLayerGroup::ReleaseMaskEntry()
{
	if (MaskEntry)
	{
		// The canvas can go away before the group does; the entry is then just dropped.
		if (UVessaCanvas* Root = MaskEntryCanvas.Get(); Root && IsValid(Root))
		{
			Root->UnregisterClipData(MaskEntry->Owner.Get(), MaskEntry);
		}
		MaskEntry.Reset();
	}
	MaskEntryCanvas = nullptr;
}

void UVessaLayerGroup::Refresh()
{
	if (!GroupMask.IsEnabled())
	{
		ReleaseMaskEntry();
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget || Widget->GetLayerGroup() != this)
	{
		return;
	}
	const bool bWas = bCachedIsolated;
	bCachedIsolated = IsIsolated();
	// Opacity going from 1 to 0.5 on an otherwise plain group flips the result and rebuilds draw
	// calls; 0.5 to 0.4 only redraws.
	RequestFullUpdate(bWas != bCachedIsolated);
}

void UVessaLayerGroup::SetIsolation(EVessaLayerGroupIsolation Value)
{
	if (Value != Isolation)
	{
		Isolation = Value;
		Refresh();
	}
}

void UVessaLayerGroup::SetGroupOpacity(float Value)
{
	Value = FMath::Clamp(Value, 0.f, 1.f);
	if (Value != GroupOpacity)
	{
		GroupOpacity = Value;
		Refresh();
	}
}

void UVessaLayerGroup::SetGroupBlendMode(EVessaUIBlendMode Value)
{
	if (Value != GroupBlendMode)
	{
		GroupBlendMode = Value;
		Refresh();
	}
}

void UVessaLayerGroup::SetGroupMask(const FVessaClipMask& Value)
{
	GroupMask = Value;
	Refresh();
}

void UVessaLayerGroup::SetEnabled(bool Value)
{
	if (Value == bEnabled)
	{
		return;
	}
	bEnabled = Value;
	UVessaWidget* Widget = GetWidget();
	// The new value is already stored, so an unregistered group takes it up in OnRegister.
	if (!IsRegistered() || !Widget)
	{
		return;
	}
	if (bEnabled)
	{
		// A group already attached to the widget keeps its place.
		if (!Widget->GetLayerGroup())
		{
			Widget->SetLayerGroup(this);
			bCachedIsolated = IsIsolated();
			RequestFullUpdate(true);
		}
	}
	else if (Widget->GetLayerGroup() == this)
	{
		ReleaseMaskEntry();
		Widget->SetLayerGroup(nullptr);
		RequestFullUpdate(true);
	}
}

void UVessaLayerGroup::OnRegister()
{
	Super::OnRegister();
	UVessaWidget* Widget = GetWidget();
	if (bEnabled && Widget)
	{
		Widget->SetLayerGroup(this);
		bCachedIsolated = IsIsolated();
		RequestFullUpdate(true);
	}
}

void UVessaLayerGroup::OnUnregister()
{
	ReleaseMaskEntry();
	if (UVessaWidget* Widget = GetWidget(); Widget && IsValid(Widget))
	{
		if (Widget->GetLayerGroup() == this)
		{
			Widget->SetLayerGroup(nullptr);
		}
		RequestFullUpdate(true);
	}
	Super::OnUnregister();
}

void UVessaLayerGroup::FillRenderLayerParams(FVessaLayerGroupRenderParams& Params, UVessaCanvas* Canvas)
{
	Params.BlendMode = int32(GroupBlendMode);
	Params.Opacity = GroupOpacity;
	Params.MaskRow = 0;
	Params.Textures.Reset();
	if (!Canvas)
	{
		return;
	}
	if (!GroupMask.IsEnabled())
	{
		ReleaseMaskEntry();
		return;
	}
	UVessaCanvas* Root = Canvas->GetRootCanvas();
	if (!Root || !GetWidget())
	{
		return;
	}
	// An entry belongs to one root canvas, so a widget moved under another root needs a new one.
	if (!MaskEntry || MaskEntryCanvas.Get() != Root)
	{
		ReleaseMaskEntry();
		MaskEntry = Root->RegisterClipData(GetWidget());
		if (MaskEntry)
		{
			MaskEntry->Kind = FVessaClipNode::KindLayerGroup;
			MaskEntryCanvas = Root;
		}
	}
	// Without an allocated row, MaskRow stays 0 and no textures are passed.
	if (MaskEntry && MaskEntry->DataRowIndex >= 0)
	{
		// Written here too, so that a new entry or a mask changed since the last clip refresh is
		// not composited through a stale row or texture; an unchanged row queues nothing.
		UVessaWidget::WriteClipNodeRow(*MaskEntry);
		Params.MaskRow = MaskEntry->DataRowIndex;
		Params.Textures.Add(Root->GetClipDataTexture());
		Params.Textures.Add(MaskEntry->MaskTextures[0]);
		Params.Textures.Add(MaskEntry->MaskTextures[1]);
	}
}
