// Layer scopes of a canvas: marked in the draw entries before batching, their extent and section
// data finished every frame after.
#include "Core/VessaLayerScopes.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaClipShape.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "RenderingThread.h"
#include "Shapes/VessaLayerGroup.h"
#include "Shapes/VessaLayerStyle.h"
#include "VessaUIEffect.h"
#include "VessaUILayerStyleRenderData.h"
#include "VessaUISectionData.h"

#include <cmath>
#include <utility>

namespace
{
// A scope covers the widget indices First to Last, both ends included. InsertLayerScopes opens
// scopes in this order and closes them from a stack, so an outer scope has to sort before the ones
// inside it.
bool ScopeBefore(const FVessaLayerScope& A, const FVessaLayerScope& B)
{
	if (A.First != B.First)
	{
		return A.First < B.First;
	}
	// At an equal start the wider scope goes first: 2..5 sorts before 2..3, so it opens first and
	// closes last.
	if (A.Last != B.Last)
	{
		return A.Last > B.Last;
	}
	// For equal ranges the type decides the nesting, outermost first: 0 is the source of a clip, 1
	// the clipped range, 2 a widget's own layer, 3 a single blended entry.
	return A.Type < B.Type;
}

// Blend modes above Multiply read what lies below them.
bool NeedsBlendLayer(const FVessaCanvasDrawEntry& Entry, bool bBuiltInShader)
{
	if (Entry.Kind != uint8(EVessaUIDrawCallKind::Batch) || !Entry.Element)
	{
		return false;
	}
	// With the built-in shader in use, an entry without a material needs no layer. With that
	// shader off, the blend mode alone decides.
	return uint8(Entry.Element->BlendMode) > uint8(EVessaUIBlendMode::Multiply) && (Entry.Element->Material.IsValid() || !bBuiltInShader);
}

UVessaVisual* LiveVisualOf(const UVessaWidget* Widget)
{
	UVessaVisual* Visual = Widget ? Widget->GetVisual() : nullptr;
	return IsValid(Visual) ? Visual : nullptr;
}

// Returns the visual that supplies the section data for this entry, or null. When that visual
// delivers its data, InsertLayerScopes drops the entry and puts an empty begin and end pair in its
// place.
UVessaVisual* CustomSectionVisualOf(const FVessaCanvasDrawEntry& Entry)
{
	if (Entry.Kind != uint8(EVessaUIDrawCallKind::Batch))
	{
		return nullptr;
	}
	UVessaVisual* Visual = LiveVisualOf(Entry.Widget.Get());
	return Visual && Visual->FillsOwnLayerSectionData() ? Visual : nullptr;
}

// Why a widget is drawn into a layer of its own; nothing set when it is not.
struct FOwnLayer
{
	UVessaLayerGroup* Group = nullptr;
	UVessaVisual* Visual = nullptr;
	UVessaLayerStyle* Style = nullptr;
	// The style is on the layer path but cannot take the whole widget: its layer holds the
	// widget alone.
	bool bStyleOnWidgetAlone = false;
	// A group or a visual takes the whole subtree, and a style sharing the layer goes along with
	// it. Only a style on its own may settle for the widget alone.
	bool NeedsSubtreeLayer() const { return Group || Visual || (Style && !bStyleOnWidgetAlone); }
};

// The three reasons are collected independently, so a widget with a group, a visual and a style
// still gets one layer that serves them all. The widget is dereferenced unchecked and must not be
// null.
FOwnLayer FindOwnLayer(UVessaWidget* Widget)
{
	FOwnLayer Result;
	if (UVessaLayerGroup* Group = Cast<UVessaLayerGroup>(Widget->GetLayerGroup()); IsValid(Group) && Group->IsIsolated())
	{
		Result.Group = Group;
	}
	UVessaVisual* Visual = LiveVisualOf(Widget);
	if (Visual && Visual->DrawsAsOwnLayer())
	{
		Result.Visual = Visual;
	}
	if (UVessaLayerStyle* Style = UVessaLayerStyle::FindOnWidget(Widget); Style && Style->GetPath() == EVessaLayerStylePath::Group)
	{
		Result.Style = Style;
		// Has to come last, because it depends on the group and visual found above: either of them
		// widens the layer to the subtree, whatever the style could do alone.
		Result.bStyleOnWidgetAlone = !Style->NeedsGroupLayer() && !Result.Visual && !Result.Group;
	}
	return Result;
}

// The render side's copy of a style's resolved effects, made once per resolved snapshot so that
// an unchanged style keeps the identity the mesh compares by.
TSharedPtr<const FVessaUILayerStyleRenderData> StyleRenderDataFor(const TSharedPtr<const FVessaResolvedLayerEffects>& Effects)
{
	struct FCached
	{
		TWeakPtr<const FVessaResolvedLayerEffects> Source;
		TSharedPtr<const FVessaUILayerStyleRenderData> RenderData;
	};
	static TMap<const FVessaResolvedLayerEffects*, FCached> Cache;
	if (!Effects)
	{
		return nullptr;
	}
	// Entries are keyed by address, and a new snapshot may be allocated where a freed one was.
	// Comparing the pinned source rejects such a leftover, which an address match alone would
	// accept.
	if (const FCached* Found = Cache.Find(Effects.Get()); Found && Found->Source.Pin() == Effects)
	{
		return Found->RenderData;
	}
	// Entries of expired snapshots are dropped on a miss, so a style whose effects keep changing
	// does not make the map grow without end.
	for (auto It = Cache.CreateIterator(); It; ++It)
	{
		if (!It->Value.Source.IsValid())
		{
			It.RemoveCurrent();
		}
	}
	TSharedPtr<FVessaUILayerStyleRenderData> Data = MakeShared<FVessaUILayerStyleRenderData>();
	Data->Records = Effects->Rows;
	Data->RecordCount = Effects->Rows.Num();
	// There are three outer slots, so the count is held to that range: 5 is stored as 3, and -1 as
	// 0.
	Data->OuterSlotCount = FMath::Clamp(Effects->ChannelCount, 0, 3);
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		Data->OuterSlotBlendModes[Slot] = EVessaUIBlendMode(Effects->ChannelBlendModes[Slot]);
	}
	Data->PatternSource0 = Effects->Textures[0];
	Data->PatternSource1 = Effects->Textures[1];
	if (Effects->HasTextures())
	{
		// The weak texture pointers are resolved here, before the command is queued. The command
		// holds its own reference to Data, so the data outlives the style if that goes away first.
		UTexture* Pattern0 = Effects->Textures[0].Get();
		UTexture* Pattern1 = Effects->Textures[1].Get();
		ENQUEUE_RENDER_COMMAND(FVessaUILayerStyle_UpdatePatterns)([Data, Pattern0, Pattern1]() { Data->UpdateRenderResources(Pattern0, Pattern1); });
	}
	Cache.Add(Effects.Get(), FCached{Effects, Data});
	return Data;
}

// Returns how far the effects reach beyond the widget and sets OutData on the way. A style without
// resolved effects gives 0 and clears OutData.
float StyleMarginOf(UVessaLayerStyle* Style, TSharedPtr<const FVessaUILayerStyleRenderData>& OutData)
{
	const TSharedPtr<const FVessaResolvedLayerEffects> Effects = Style->GetCachedEffects();
	OutData = StyleRenderDataFor(Effects);
	return Effects ? Effects->MaxExtent : 0.f;
}

// The group's blend mode, opacity and mask into the layer's section data: the mask's clip-data
// row and textures, the clip data in slot 3 and the mask's own in slots 7 and 8.
void VessaFillGroupLayerData(UVessaLayerGroup* Group, UVessaCanvas* Canvas, FVessaUISectionData& Data)
{
	FVessaLayerGroupRenderParams Params;
	Group->FillRenderLayerParams(Params, Canvas);
	Data.BlendMode = uint8(Params.BlendMode);
	Data.Opacity = Params.Opacity;
	// MaskData is unsigned: a negative row is raised to 0, since the cast would turn it into a
	// huge number.
	Data.MaskData = uint64(FMath::Max(Params.MaskRow, 0));
	TWeakObjectPtr<UTexture>* Slots[3] = {&Data.Textures.ClipDataTexture, &Data.Textures.ClipMaskTexture0, &Data.Textures.ClipMaskTexture1};
	// A slot without a texture is set to null, so data copied from an earlier frame does not keep
	// a mask the group has dropped.
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		*Slots[Slot] = Params.Textures.IsValidIndex(Slot) ? Params.Textures[Slot] : nullptr;
	}
}

void GrowBounds(FBox& Bounds, float Margin)
{
	// ExpandBy returns a valid box even when called on an invalid one, so an invalid box is left
	// alone here. That keeps "no bounds" intact for unbounded layers.
	if (Bounds.IsValid && Margin > 0.f)
	{
		Bounds = Bounds.ExpandBy(double(Margin));
	}
}
}

void VessaSortLayerScopes(TArray<FVessaLayerScope>& Scopes)
{
	// Stable: scopes that compare equal keep the order they were opened in.
	Scopes.StableSort(ScopeBefore);
}

// Packs the object index and a per-canvas number into one value, with 4096 numbers for each
// object. Object 3 with number 2 gives 3 * 4096 + 2 = 12290.
int32 VessaMakeLayerIndex(int32 ObjectIndex, int32 RunningNumber)
{
	const uint32 Base = uint32(ObjectIndex) * 4096u;
	if (RunningNumber <= 4095)
	{
		return int32(Base + uint32(RunningNumber));
	}
	// Number 4096 of object 3 would come to 16384, the same as number 0 of object 4. The top bit
	// keeps the two apart.
	return int32(0x80000000u | (Base + uint32(RunningNumber)));
}

// Gives the widget's rectangle in the component's space: centre Y, centre Z, half width, half
// height. With pivot (0, 0) and a size of 100 by 40, the local centre lies at Y 50, Z 20.
FVector4f VessaComputeLayerStyleRect(const FTransform& ComponentToWorld, const FTransform& WidgetWorld, float Width, float Height, const FVector2D& Pivot)
{
	// Widgets lie in their local Y (width) and Z (height) plane.
	const FVector LocalCentre(0.0, (0.5 - Pivot.X) * Width, (0.5 - Pivot.Y) * Height);
	const FVector World = WidgetWorld.TransformPosition(LocalCentre);
	const FVector Scale = ComponentToWorld.GetScale3D();
	// Inverts the component transform by hand: translation off, then rotation, then scale. Doing
	// the scale apart lets Divide turn a zero axis into 0 instead of an infinity.
	const FVector Rotated = ComponentToWorld.GetRotation().UnrotateVector(World - ComponentToWorld.GetTranslation());
	auto Divide = [](double Value, double By) { return std::abs(By) <= 1e-8 ? 0.0 : Value / By; };
	const FVector InComponent(Divide(Rotated.X, Scale.X), Divide(Rotated.Y, Scale.Y), Divide(Rotated.Z, Scale.Z));
	const FVector WidgetScale = WidgetWorld.GetScale3D();
	// A width of 100 on a widget scaled by 2, under a component scale of 1, gives a half width of
	// 100. A component scale of 0 is raised to 0.0001 to keep the division finite.
	const double HalfWidth = Width * std::abs(WidgetScale.Y / FMath::Max(Scale.Y, 0.0001)) * 0.5;
	const double HalfHeight = Height * std::abs(WidgetScale.Z / FMath::Max(Scale.Z, 0.0001)) * 0.5;
	return FVector4f(float(InComponent.Y), float(InComponent.Z), float(HalfWidth), float(HalfHeight));
}

// Answers whether this widget and entry still give no reason for a layer scope. It has to accept
// and refuse by the same tests as InsertLayerScopes, so a condition added there is needed here
// too.
bool UVessaCanvas::KeepsLayerScopesAbsent(UVessaWidget* Widget, const FVessaCanvasDrawEntry& Entry) const
{
	// The widget-side tests of InsertLayerScopes, for one widget and the entry it now draws.
	if (!IsValid(UIMesh) || !UIMesh->IsDrawnByUIRenderer())
	{
		return true;
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	const bool bBuiltIn = Settings && Settings->bUseBuiltInUIShader;
	// The entry is tested before the widget, because InsertLayerScopes tests entries without
	// asking which canvas the widget is drawn by.
	if (NeedsBlendLayer(Entry, bBuiltIn) || CustomSectionVisualOf(Entry))
	{
		return false;
	}
	if (!IsValid(Widget) || Widget->GetRenderCanvas() != this)
	{
		return true;
	}
	if (Widget->GetClipToBelow() && Widget->GetRenderVisibleInHierarchy())
	{
		return false;
	}
	const FOwnLayer Own = FindOwnLayer(Widget);
	return !(Own.Group || Own.Visual || Own.Style);
}

// Wraps runs of entries in begin and end markers. It first looks for any reason to do so, then
// collects scopes as ranges of widget indices, sorts them, and rebuilds the list in one sweep.
// Entries are expected in the order of WidgetList, as the sweep only moves forward.
void UVessaCanvas::InsertLayerScopes(TArray<FVessaCanvasDrawEntry>& Entries)
{
	auto FillGroupLayerData = [this](UVessaLayerGroup* Group, FVessaUISectionData& Data) { VessaFillGroupLayerData(Group, this, Data); };
	// Assumed until a reason for a layer turns up, so the early returns before that point leave it
	// true.
	bLayerScopesAbsent = true;
	if (!IsValid(UIMesh) || !UIMesh->IsDrawnByUIRenderer())
	{
		return;
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	const bool bBuiltIn = Settings && Settings->bUseBuiltInUIShader;
	bool bClipWidget = false;
	// These scans stop at the first hit. A canvas without layers returns after them, with its
	// entries untouched and no ranges built.
	for (const TObjectPtr<UVessaWidget>& Widget : WidgetList)
	{
		if (IsValid(Widget) && Widget->GetClipToBelow() && Widget->GetRenderVisibleInHierarchy() && Widget->GetRenderCanvas() == this)
		{
			bClipWidget = true;
			break;
		}
	}
	bool bLayerWidget = false;
	for (const TObjectPtr<UVessaWidget>& Widget : WidgetList)
	{
		if (IsValid(Widget) && Widget->GetRenderCanvas() == this)
		{
			const FOwnLayer Own = FindOwnLayer(Widget);
			if (Own.Group || Own.Visual || Own.Style)
			{
				bLayerWidget = true;
				break;
			}
		}
	}
	bool bBlendEntry = false;
	bool bCustomEntry = false;
	for (const FVessaCanvasDrawEntry& Entry : Entries)
	{
		bBlendEntry |= NeedsBlendLayer(Entry, bBuiltIn);
		bCustomEntry |= CustomSectionVisualOf(Entry) != nullptr;
	}
	if (!bClipWidget && !bLayerWidget && !bBlendEntry && !bCustomEntry)
	{
		return;
	}
	bLayerScopesAbsent = false;
	// The map turns a widget into its index in WidgetList; the clip siblings and the entries below
	// are both placed through it.
	if (!bWidgetOrderMapValid)
	{
		RebuildWidgetOrderMap();
	}
	const int32 Count = WidgetList.Num();
	// Subtree ends by one walk with a stack of open widgets.
	TArray<int32> SubtreeEnd;
	// SubtreeEnd is exclusive, and widgets still open when the walk ends keep Count. The walk
	// needs parents listed before their children: for A, its children B and C, then an unrelated
	// D, B ends at 2 while C and A both end at 3.
	SubtreeEnd.Init(Count, Count);
	{
		TArray<int32> Open;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* Widget = WidgetList[Index];
			if (!IsValid(Widget))
			{
				// A dead widget counts as a range of one and leaves the stack as it is, so the
				// subtree around it stays open.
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
	// NewData reads Running but does not advance it; the callers do that once a scope is complete.
	// That is how the two halves of a clip come to share one number.
	auto NewData = [&Running, ObjectIndex](int32 Kind) {
		TSharedPtr<FVessaUISectionData> Data = MakeShared<FVessaUISectionData>();
		Data->Kind = Kind;
		Data->LayerIndex = VessaMakeLayerIndex(ObjectIndex, Running);
		return Data;
	};
	if (bLayerWidget)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* Widget = WidgetList[Index];
			if (!IsValid(Widget) || Widget->GetRenderCanvas() != this)
			{
				continue;
			}
			const FOwnLayer Own = FindOwnLayer(Widget);
			if (!Own.Group && !Own.Visual && !Own.Style)
			{
				continue;
			}
			TSharedPtr<FVessaUISectionData> Data = NewData(0);
			FVessaLayerScope& Scope = Scopes.AddDefaulted_GetRef();
			Scope.First = Index;
			// Last is inclusive, hence the -1. A widget at 4 with descendants at 5 to 7 has
			// subtree end 8 and so covers 4..7.
			Scope.Last = Own.NeedsSubtreeLayer() ? SubtreeEnd[Index] - 1 : Index;
			Scope.Type = 2;
			Scope.SectionData = Data;
			Scope.Widget = Widget;
			if (Own.Group)
			{
				Scope.LayerGroup = Own.Group;
				FillGroupLayerData(Own.Group, *Data);
			}
			if (Own.Visual)
			{
				Scope.LayerVisual = Own.Visual;
				Data->LayerData = Own.Visual->GetLayerData();
			}
			if (Own.Style)
			{
				Scope.LayerStyle = Own.Style;
				// The returned margin is dropped here because the layer has no bounds yet;
				// UpdateLayerScopeBounds asks for it again and applies it.
				StyleMarginOf(Own.Style, Data->EffectData);
			}
			++Running;
		}
	}
	if (bClipWidget)
	{
		// Siblings that already serve as a clip source. Several clipping siblings in a row find
		// the same one below them, and the pair of layers is made for the first of them.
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
			// The nearest earlier sibling that does not clip is the one clipped to. With S0 plain
			// and S1 and S2 clipping, S1 and S2 both skip back to S0.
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
			// A sibling whose shape serves as a mask as it is clips through its clip-node row; one
			// not drawn yet gets its layers once it has drawn.
			FVessaClipShape Shape;
			if (UVessaWidget::GetClipShapeOfWidget(Below, Shape) || Shape.bNotDrawnYet)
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
			// If the last sibling of the run is not in the map, the range falls back to this
			// widget's own subtree.
			const int32 ClipLast = (LastIndex ? SubtreeEnd[*LastIndex] : SubtreeEnd[Index]) - 1;
			const UVessaLayerGroup* BelowGroup = Cast<UVessaLayerGroup>(Below->GetLayerGroup());
			// A sibling with a visual of its own clips by that visual alone. Without one, or with
			// an isolated group, its whole subtree makes up the clip shape.
			const bool bSourceSubtree = !Below->GetVisual() || (IsValid(BelowGroup) && BelowGroup->IsIsolated());
			const int32 SourceLast = bSourceSubtree ? SubtreeEnd[*BelowIndex] - 1 : *BelowIndex;
			TSharedPtr<FVessaUISectionData> Source = NewData(1);
			TSharedPtr<FVessaUISectionData> Target = NewData(2);
			// The equal index ties the clipped layer to the layer it takes its shape from.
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
			// Widgets inside the clipped range are still visited: one of them may clip to a
			// sibling of its own. The run's later siblings find this sibling taken.
			++Running;
		}
	}
	// The widget index of each entry; an entry of an unknown widget takes the one before it.
	TArray<int32> EntryWidget;
	// For entries whose widgets have the indices 3, unknown, 5 this gives 3, 3, 5, so an unknown
	// entry does not close the scopes around it. Unknown entries at the very start take 0.
	EntryWidget.SetNum(Entries.Num());
	int32 Previous = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const int32* Found = Entries[Index].Widget.IsValid() ? WidgetOrderMap.Find(Entries[Index].Widget.Get()) : nullptr;
		Previous = Found ? *Found : Previous;
		EntryWidget[Index] = Previous;
	}
	// Entries whose visual fills a layer section of its own: replaced by a scope of their own.
	TArray<TSharedPtr<FVessaUISectionData>> CustomData;
	CustomData.SetNum(Entries.Num());
	bool bAnyCustom = false;
	if (bBlendEntry || bCustomEntry)
	{
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			if (UVessaVisual* Custom = CustomSectionVisualOf(Entries[Index]))
			{
				TSharedPtr<FVessaUISectionData> Data = MakeShared<FVessaUISectionData>();
				// If the visual supplies nothing, the entry keeps its place as an ordinary draw
				// and no layer number is used up. Either way it does not go on to the blend test.
				if (Custom->FillCustomSectionData(*Data))
				{
					Data->LayerIndex = VessaMakeLayerIndex(ObjectIndex, Running);
					++Running;
					CustomData[Index] = Data;
					bAnyCustom = true;
				}
				continue;
			}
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
	if (Scopes.Num() == 0 && !bAnyCustom)
	{
		return;
	}
	// The sweep below visits the scopes once, through NextScope, and so needs them in this order.
	VessaSortLayerScopes(Scopes);

	// Both markers of a scope point to the same section data, and carry the group, visual and
	// style for UpdateLayerScopeBounds to refresh from.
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
		// Scopes that ended before this entry's widget are closed before new ones open: a scope
		// over 2..4 gets its end marker ahead of the first entry of widget 5.
		while (Stack.Num() > 0 && Scopes[Stack.Last()].Last < W)
		{
			Out.Add(Marker(Scopes[Stack.Pop()], false));
		}
		while (NextScope < Scopes.Num() && Scopes[NextScope].First <= W)
		{
			// A scope that ends before this widget had no entry in its range. It is passed over
			// without markers, so no empty layer is left in the list.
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
					// NextScope stays where it is, so the scope is tried again at the following
					// entry of the same widget.
					break;
				}
			}
			++NextScope;
		}
		if (CustomData[Index])
		{
			FVessaCanvasDrawEntry Begin;
			Begin.Kind = uint8(EVessaUIDrawCallKind::LayerBegin);
			Begin.LayerSectionData = CustomData[Index];
			Begin.CustomSectionVisual = Entries[Index].Widget.IsValid() ? Entries[Index].Widget->GetVisual() : nullptr;
			Begin.Widget = Entries[Index].Widget;
			// The copy has to be made before Begin is moved into the list.
			FVessaCanvasDrawEntry End = Begin;
			End.Kind = uint8(EVessaUIDrawCallKind::LayerEnd);
			Out.Add(std::move(Begin));
			Out.Add(std::move(End));
			continue;
		}
		// The entry is moved out, so code after this point must not read Entries[Index] any more.
		Out.Add(std::move(Entries[Index]));
		// A blend layer closes right behind the entry it opened for, without waiting for the next
		// widget.
		while (Stack.Num() > 0 && Scopes[Stack.Last()].Type == 3)
		{
			Out.Add(Marker(Scopes[Stack.Pop()], false));
		}
	}
	// Scopes that reach to the end of the list get their end markers here, innermost first.
	while (Stack.Num() > 0)
	{
		Out.Add(Marker(Scopes[Stack.Pop()], false));
	}
	Entries = std::move(Out);
}

// Walks the finished draw calls with a stack of open layers. Boxes of the calls add up in the
// innermost layer, and a closing layer hands its box to the one around it. Each layer's section
// data is then brought up to date and given to the mesh, so moving content does not need new
// markers.
void UVessaCanvas::UpdateLayerScopeBounds()
{
	auto FillGroupLayerData = [this](UVessaLayerGroup* Group, FVessaUISectionData& Data) { VessaFillGroupLayerData(Group, this, Data); };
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
	auto Finish = [this, &M, &FillGroupLayerData](const FOpen& Scope) {
		FVessaUIDrawCall& Begin = BatchResult.DrawCalls[Scope.Begin];
		// Works on a copy: the data kept in the draw call stays as InsertLayerScopes made it, and
		// margins do not pile up from frame to frame.
		FVessaUISectionData Data = Begin.LayerSectionData ? *Begin.LayerSectionData : FVessaUISectionData();
		Data.Textures.ReleaseResources();
		if (UVessaLayerGroup* Group = Cast<UVessaLayerGroup>(Begin.LayerGroup.Get()); IsValid(Group))
		{
			// Read from the group again, as its opacity, blend mode and mask can change while the
			// draw calls stay the same.
			FillGroupLayerData(Group, Data);
		}
		if (UVessaVisual* Custom = Cast<UVessaVisual>(Begin.CustomSectionVisual.Get()); IsValid(Custom))
		{
			// The reset below clears what an earlier fill left behind, but the layer has to keep
			// its number.
			const int32 LayerIndex = Data.LayerIndex;
			Data = FVessaUISectionData();
			Data.LayerIndex = LayerIndex;
			if (!Custom->FillCustomSectionData(Data))
			{
				Data.Textures = FVessaDrawTextureSet();
				Data.bCustomContent = 1;
			}
		}
		else if (Scope.bUnbounded)
		{
			// Bounds with IsValid at 0 stand for a layer of unknown extent. GrowBounds leaves them
			// alone, so the margins below do not make them look valid.
			Data.Bounds = FBox(FVector(0, 0, 0), FVector(0, 0, 0));
			Data.Bounds.IsValid = 0;
		}
		else if (Scope.Box.IsValid)
		{
			Data.Bounds = Scope.Box;
		}
		else
		{
			// Nothing in the layer had bounds, so it takes those of the whole mesh.
			const FBoxSphereBounds Whole = UIMesh->CalcBounds(UIMesh->GetComponentTransform());
			Data.Bounds = FBox(Whole.Origin - Whole.BoxExtent, Whole.Origin + Whole.BoxExtent);
		}
		if (UVessaVisual* LayerVisual = Cast<UVessaVisual>(Begin.LayerVisual.Get()); IsValid(LayerVisual))
		{
			Data.LayerData = LayerVisual->GetLayerData();
			if (Data.LayerData)
			{
				// Margins are added one after the other: a capture margin of 4 and a style margin
				// of 10 widen the box by 14 on each side.
				GrowBounds(Data.Bounds, Data.LayerData->GetCaptureMargin());
			}
		}
		if (UVessaLayerStyle* Style = Cast<UVessaLayerStyle>(Begin.LayerStyle.Get()); IsValid(Style))
		{
			const float Margin = StyleMarginOf(Style, Data.EffectData);
			if (Data.EffectData)
			{
				GrowBounds(Data.Bounds, Margin);
			}
			if (const UVessaWidget* StyleWidget = Style->GetWidget())
			{
				Data.LayerStyleRect = VessaComputeLayerStyleRect(UIMesh->GetComponentTransform(), StyleWidget->GetWorldTransform(), StyleWidget->GetWidth(),
					StyleWidget->GetHeight(), StyleWidget->GetPivot());
			}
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
				// Section bounds of a batch are in the mesh component's space; M brings them into
				// world space, where the boxes are joined.
				Box = Call.SectionBounds.TransformBy(M);
			}
			if ((IsSpecialBlendMode(Call.BlendMode) || Call.bReadsBackdrop) && Call.Section)
			{
				UIMesh->SetSectionBackdropBounds(Call.Section, Box);
			}
			break;
		case EVessaUIDrawCallKind::PostProcess:
			// The rectangle lies in the canvas plane, at depth 0 on the canvas's depth axis.
			Box = FBox(FVector(0.0, Call.PostProcessRectMin.X, Call.PostProcessRectMin.Y), FVector(0.0, Call.PostProcessRectMax.X, Call.PostProcessRectMax.Y)).TransformBy(M);
			break;
		case EVessaUIDrawCallKind::DirectMesh:
		case EVessaUIDrawCallKind::ChildCanvas:
			if (Call.Section && Call.Section->Bounds.IsValid)
			{
				Box = Call.Section->Bounds;
			}
			else
			{
				// Content without known bounds makes the enclosing layers unbounded as well, since
				// a box built from the rest could cut it off.
				bUnbounded = true;
			}
			// The renderer copies what lies under a special blend only within these bounds:
			// without them the mesh would blend with nothing.
			if (Call.GetKind() == EVessaUIDrawCallKind::DirectMesh && Call.bSectionDrawn && Call.bUsesUIShader && IsSpecialBlendMode(Call.BlendMode)
				&& Call.Section)
			{
				UIMesh->SetSectionBackdropBounds(Call.Section, Box);
			}
			break;
		case EVessaUIDrawCallKind::LayerBegin:
			Stack.Add({Index, FBox(ForceInit), false});
			continue;
		case EVessaUIDrawCallKind::LayerEnd:
			// An end marker with no open layer is ignored.
			if (Stack.Num() > 0)
			{
				const FOpen Done = Stack.Pop();
				Finish(Done);
				if (Stack.Num() > 0)
				{
					// Finish widened its own copy, so the outer layer receives the box without
					// those margins.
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
