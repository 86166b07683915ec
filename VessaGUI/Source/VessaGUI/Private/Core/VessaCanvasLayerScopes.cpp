// Layer scopes of a canvas: marked in the draw entries before batching, their extent and section
// data finished every frame after.
#include "Core/VessaLayerScopes.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "VessaUISectionData.h"

#include <cmath>
#include <utility>

namespace
{
bool ScopeBefore(const FVessaLayerScope& A, const FVessaLayerScope& B)
{
	if (A.First != B.First)
	{
		return A.First < B.First;
	}
	if (A.Last != B.Last)
	{
		return A.Last > B.Last;
	}
	return A.Type < B.Type;
}

// Blend modes above Multiply read what lies below them.
bool NeedsBlendLayer(const FVessaCanvasDrawEntry& Entry, bool bBuiltInShader)
{
	if (Entry.Kind != uint8(EVessaUIDrawCallKind::Batch) || !Entry.Element)
	{
		return false;
	}
	return uint8(Entry.Element->BlendMode) > uint8(EVessaUIBlendMode::Multiply) && (Entry.Element->Material.IsValid() || !bBuiltInShader);
}
}

void VessaSortLayerScopes(TArray<FVessaLayerScope>& Scopes)
{
	// Stable: scopes that compare equal keep the order they were opened in.
	Scopes.StableSort(ScopeBefore);
}

int32 VessaMakeLayerIndex(int32 ObjectIndex, int32 RunningNumber)
{
	const uint32 Base = uint32(ObjectIndex) * 4096u;
	if (RunningNumber <= 4095)
	{
		return int32(Base + uint32(RunningNumber));
	}
	return int32(0x80000000u | (Base + uint32(RunningNumber)));
}

FVector4f VessaComputeLayerStyleRect(const FTransform& ComponentToWorld, const FTransform& WidgetWorld, float Width, float Height, const FVector2D& Pivot)
{
	// Widgets lie in their local Y (width) and Z (height) plane.
	const FVector LocalCentre(0.0, (0.5 - Pivot.X) * Width, (0.5 - Pivot.Y) * Height);
	const FVector World = WidgetWorld.TransformPosition(LocalCentre);
	const FVector Scale = ComponentToWorld.GetScale3D();
	const FVector Rotated = ComponentToWorld.GetRotation().UnrotateVector(World - ComponentToWorld.GetTranslation());
	auto Divide = [](double Value, double By) { return std::abs(By) <= 1e-8 ? 0.0 : Value / By; };
	const FVector InComponent(Divide(Rotated.X, Scale.X), Divide(Rotated.Y, Scale.Y), Divide(Rotated.Z, Scale.Z));
	const FVector WidgetScale = WidgetWorld.GetScale3D();
	const double HalfWidth = Width * std::abs(WidgetScale.Y / FMath::Max(Scale.Y, 0.0001)) * 0.5;
	const double HalfHeight = Height * std::abs(WidgetScale.Z / FMath::Max(Scale.Z, 0.0001)) * 0.5;
	return FVector4f(float(InComponent.Y), float(InComponent.Z), float(HalfWidth), float(HalfHeight));
}

void UVessaCanvas::InsertLayerScopes(TArray<FVessaCanvasDrawEntry>& Entries)
{
	if (!IsValid(UIMesh) || !UIMesh->IsDrawnByUIRenderer())
	{
		return;
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	const bool bBuiltIn = Settings && Settings->bUseBuiltInUIShader;
	bool bClipWidget = false;
	for (const TObjectPtr<UVessaWidget>& Widget : WidgetList)
	{
		if (IsValid(Widget) && Widget->GetClipToBelow() && Widget->GetRenderVisibleInHierarchy() && Widget->GetRenderCanvas() == this)
		{
			bClipWidget = true;
			break;
		}
	}
	bool bBlendEntry = false;
	for (const FVessaCanvasDrawEntry& Entry : Entries)
	{
		if (NeedsBlendLayer(Entry, bBuiltIn))
		{
			bBlendEntry = true;
			break;
		}
	}
	if (!bClipWidget && !bBlendEntry)
	{
		return;
	}
	if (!bWidgetOrderMapValid)
	{
		RebuildWidgetOrderMap();
	}
	const int32 Count = WidgetList.Num();
	// Subtree ends by one walk with a stack of open widgets.
	TArray<int32> SubtreeEnd;
	SubtreeEnd.Init(Count, Count);
	{
		TArray<int32> Open;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* Widget = WidgetList[Index];
			if (!IsValid(Widget))
			{
				SubtreeEnd[Index] = Index + 1;
				continue;
			}
			while (Open.Num() > 0 && WidgetList[Open.Last()] != Widget->GetLiveParent())
			{
				SubtreeEnd[Open.Pop()] = Index;
			}
			Open.Add(Index);
		}
	}
	TArray<FVessaLayerScope> Scopes;
	int32 Running = 1;
	const int32 ObjectIndex = GetUniqueID();
	auto NewData = [&Running, ObjectIndex](int32 Kind) {
		TSharedPtr<FVessaUISectionData> Data = MakeShared<FVessaUISectionData>();
		Data->Kind = Kind;
		Data->LayerIndex = VessaMakeLayerIndex(ObjectIndex, Running);
		return Data;
	};
	if (bClipWidget)
	{
		TSet<const UVessaWidget*> Clipped;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* Widget = WidgetList[Index];
			if (!IsValid(Widget) || Widget->GetRenderCanvas() != this || !Widget->GetClipToBelow() || !Widget->GetRenderVisibleInHierarchy())
			{
				continue;
			}
			UVessaWidget* Parent = Widget->GetLiveParent();
			if (!Parent)
			{
				continue;
			}
			const TArray<UVessaWidget*> Siblings = Parent->GetChildren();
			const int32 Own = Siblings.Find(Widget);
			UVessaWidget* Below = nullptr;
			for (int32 S = Own - 1; S >= 0 && !Below; --S)
			{
				if (IsValid(Siblings[S]) && !Siblings[S]->GetClipToBelow())
				{
					Below = Siblings[S];
				}
			}
			const int32* BelowIndex = Below ? WidgetOrderMap.Find(Below) : nullptr;
			if (!BelowIndex || Clipped.Contains(Below))
			{
				continue;
			}
			Clipped.Add(Below);
			// The clipped range runs over the following siblings that clip too, with their subtrees.
			int32 LastSibling = Own;
			while (LastSibling + 1 < Siblings.Num() && IsValid(Siblings[LastSibling + 1]) && Siblings[LastSibling + 1]->GetClipToBelow())
			{
				++LastSibling;
			}
			const int32* LastIndex = WidgetOrderMap.Find(Siblings[LastSibling]);
			const int32 ClipLast = (LastIndex ? SubtreeEnd[*LastIndex] : SubtreeEnd[Index]) - 1;
			const int32 SourceLast = Below->GetVisual() ? *BelowIndex : SubtreeEnd[*BelowIndex] - 1;
			TSharedPtr<FVessaUISectionData> Source = NewData(1);
			TSharedPtr<FVessaUISectionData> Target = NewData(2);
			Target->LayerIndex = Source->LayerIndex;
			FVessaLayerScope& SourceScope = Scopes.AddDefaulted_GetRef();
			SourceScope.First = *BelowIndex;
			SourceScope.Last = SourceLast;
			SourceScope.Type = 0;
			SourceScope.SectionData = Source;
			SourceScope.Widget = Below;
			FVessaLayerScope& ClippedScope = Scopes.AddDefaulted_GetRef();
			ClippedScope.First = Index;
			ClippedScope.Last = ClipLast;
			ClippedScope.Type = 1;
			ClippedScope.SectionData = Target;
			ClippedScope.Widget = Below;
			++Running;
			Index = FMath::Max(Index, ClipLast);
		}
	}
	// The widget index of each entry; an entry of an unknown widget takes the one before it.
	TArray<int32> EntryWidget;
	EntryWidget.SetNum(Entries.Num());
	int32 Previous = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const int32* Found = Entries[Index].Widget.IsValid() ? WidgetOrderMap.Find(Entries[Index].Widget.Get()) : nullptr;
		Previous = Found ? *Found : Previous;
		EntryWidget[Index] = Previous;
	}
	TArray<bool> BlendEntry;
	BlendEntry.Init(false, Entries.Num());
	if (bBlendEntry)
	{
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			if (NeedsBlendLayer(Entries[Index], bBuiltIn))
			{
				TSharedPtr<FVessaUISectionData> Data = NewData(0);
				Data->BlendMode = uint8(Entries[Index].Element->BlendMode);
				FVessaLayerScope& Scope = Scopes.AddDefaulted_GetRef();
				Scope.First = EntryWidget[Index];
				Scope.Last = EntryWidget[Index];
				Scope.Type = 3;
				Scope.SectionData = Data;
				Scope.Widget = Entries[Index].Widget;
				++Running;
			}
		}
	}
	if (Scopes.Num() == 0)
	{
		return;
	}
	VessaSortLayerScopes(Scopes);

	auto Marker = [](const FVessaLayerScope& Scope, bool bBegin) {
		FVessaCanvasDrawEntry Entry;
		Entry.Kind = uint8(bBegin ? EVessaUIDrawCallKind::LayerBegin : EVessaUIDrawCallKind::LayerEnd);
		Entry.LayerSectionData = Scope.SectionData;
		Entry.LayerGroup = Scope.LayerGroup;
		Entry.LayerVisual = Scope.LayerVisual;
		Entry.LayerStyle = Scope.LayerStyle;
		Entry.Widget = Scope.Widget;
		return Entry;
	};
	TArray<FVessaCanvasDrawEntry> Out;
	Out.Reserve(Entries.Num() + Scopes.Num() * 2);
	TArray<int32> Stack;
	int32 NextScope = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const int32 W = EntryWidget[Index];
		while (Stack.Num() > 0 && Scopes[Stack.Last()].Last < W)
		{
			Out.Add(Marker(Scopes[Stack.Pop()], false));
		}
		while (NextScope < Scopes.Num() && Scopes[NextScope].First <= W)
		{
			if (Scopes[NextScope].Last >= W)
			{
				// A blend layer holds exactly its own entry: it opens at that entry only.
				const bool bBlend = Scopes[NextScope].Type == 3;
				if (!bBlend || NeedsBlendLayer(Entries[Index], bBuiltIn))
				{
					Out.Add(Marker(Scopes[NextScope], true));
					Stack.Add(NextScope);
				}
				else
				{
					break;
				}
			}
			++NextScope;
		}
		Out.Add(std::move(Entries[Index]));
		while (Stack.Num() > 0 && Scopes[Stack.Last()].Type == 3)
		{
			Out.Add(Marker(Scopes[Stack.Pop()], false));
		}
	}
	while (Stack.Num() > 0)
	{
		Out.Add(Marker(Scopes[Stack.Pop()], false));
	}
	Entries = std::move(Out);
}

void UVessaCanvas::UpdateLayerScopeBounds()
{
	if (!bNeedsLayerBounds || !IsValid(UIMesh))
	{
		return;
	}
	const FMatrix M = UIMesh->GetComponentTransform().ToMatrixWithScale();
	struct FOpen
	{
		int32 Begin = 0;
		FBox Box = FBox(ForceInit);
		bool bUnbounded = false;
	};
	TArray<FOpen> Stack;
	auto Finish = [this, &M](const FOpen& Scope) {
		FVessaUIDrawCall& Begin = BatchResult.DrawCalls[Scope.Begin];
		FVessaUISectionData Data = Begin.LayerSectionData ? *Begin.LayerSectionData : FVessaUISectionData();
		Data.Textures.ReleaseResources();
		if (Scope.bUnbounded)
		{
			Data.Bounds = FBox(FVector(0, 0, 0), FVector(0, 0, 0));
			Data.Bounds.IsValid = 0;
		}
		else if (Scope.Box.IsValid)
		{
			Data.Bounds = Scope.Box;
		}
		else
		{
			const FBoxSphereBounds Whole = UIMesh->CalcBounds(UIMesh->GetComponentTransform());
			Data.Bounds = FBox(Whole.Origin - Whole.BoxExtent, Whole.Origin + Whole.BoxExtent);
		}
		Data.LayerTransform = M;
		UIMesh->SetLayerSectionData(Begin.Section, Data);
	};
	for (int32 Index = 0; Index < BatchResult.DrawCalls.Num(); ++Index)
	{
		FVessaUIDrawCall& Call = BatchResult.DrawCalls[Index];
		FBox Box(ForceInit);
		bool bUnbounded = false;
		switch (Call.GetKind())
		{
		case EVessaUIDrawCallKind::Batch:
			if (Call.SectionBounds.IsValid)
			{
				Box = Call.SectionBounds.TransformBy(M);
			}
			if (IsSpecialBlendMode(Call.BlendMode) && Call.Section)
			{
				UIMesh->SetSectionBackdropBounds(Call.Section, Box);
			}
			break;
		case EVessaUIDrawCallKind::PostProcess:
			Box = FBox(FVector(Call.PostProcessRectMin, 0.0), FVector(Call.PostProcessRectMax, 0.0)).TransformBy(M);
			break;
		case EVessaUIDrawCallKind::DirectMesh:
		case EVessaUIDrawCallKind::ChildCanvas:
			if (Call.Section && Call.Section->Bounds.IsValid)
			{
				Box = Call.Section->Bounds;
			}
			else
			{
				bUnbounded = true;
			}
			break;
		case EVessaUIDrawCallKind::LayerBegin:
			Stack.Add({Index, FBox(ForceInit), false});
			continue;
		case EVessaUIDrawCallKind::LayerEnd:
			if (Stack.Num() > 0)
			{
				const FOpen Done = Stack.Pop();
				Finish(Done);
				if (Stack.Num() > 0)
				{
					if (Done.Box.IsValid)
					{
						Stack.Last().Box += Done.Box;
					}
					Stack.Last().bUnbounded |= Done.bUnbounded;
				}
			}
			continue;
		default:
			break;
		}
		if (Stack.Num() > 0)
		{
			if (Box.IsValid)
			{
				Stack.Last().Box += Box;
			}
			Stack.Last().bUnbounded |= bUnbounded;
		}
	}
	while (Stack.Num() > 0)
	{
		Finish(Stack.Pop());
	}
}
