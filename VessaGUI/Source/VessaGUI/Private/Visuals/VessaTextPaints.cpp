/*
 * Resolves the gradients of a text's style and rich-text tags into slots and makes them drawable,
 * either baked into vertex colours or through rows in a paint table owned by the world's UI
 * manager. RefreshPaints is the centre: it fills the slots, takes or returns rows, listens to
 * gradient assets and uploads the text's own row. PaintRefresh calls it for changes that may not
 * need new vertices. Rows are returned through the stored Owner, so they must be released before
 * Owner changes.
 */
#include "Visuals/VessaText.h"

#include "Core/VessaPaintRows.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Core/VessaTextPaint.h"
#include "Visuals/VessaTextPaintDefaults.h"
#include "Core/VessaGUILog.h"

#include <cmath>
#include <utility>

namespace
{
float FiniteOr(float Value, float Fallback) { return std::isfinite(Value) ? Value : Fallback; }

// Built on first use and then shared by all texts as the content of unset slots.
const FVessaGradient& DefaultSlotGradient()
{
	static const FVessaGradient Default = VessaTextPaintDefaults::MakeTextPaintGradient();
	return Default;
}

// The width or height of one of the layout's boxes; < 0 for boxes that are not one rectangle.
float BoxExtent(const FVessaTextLayoutResult& Result, EVessaTextPaintBox Box, bool bWidth)
{
	const FVessaTextRect* Rect = Box == EVessaTextPaintBox::TextBlock ? &Result.TextRect : Box == EVessaTextPaintBox::ContentBox ? &Result.BoxRect : nullptr;
	if (!Rect) return -1.f;
	// Top is the larger value, so a box from Bottom -10 to Top 30 is 40 high.
	return bWidth ? Rect->Right - Rect->Left : Rect->Top - Rect->Bottom;
}

// Null once the owning subsystem is gone; callers then skip the table and just forget their row
// numbers.
FVessaPaintRows* RowsOf(const FVessaTextPaintState& State)
{
	UVessaUIManagerWorldSubsystem* Owner = State.Owner.Get();
	return Owner ? Owner->GetPaintRowTable().Get() : nullptr;
}

void ReleaseEntry(FVessaTextPaintState& State, FVessaTextPaintStateSlot& Slot)
{
	if (Slot.Entry < 0) return;
	if (FVessaPaintRows* Rows = RowsOf(State)) Rows->ReleaseRow(Slot.Entry);
	// Cleared even when the table no longer exists, so a dead row number is never returned to a
	// later table.
	Slot.Entry = -1;
}

void ResetSlot(FVessaTextPaintState& State, FVessaTextPaintStateSlot& Slot)
{
	ReleaseEntry(State, Slot);
	if (Slot.bSet)
	{
		Slot.Gradient = DefaultSlotGradient();
		Slot.bSet = false;
	}
}

// Puts the gradient into the slot; identical content keeps its shared row, changed content
// gives the old row back only after the new one is taken so a shared row is not dropped and
// rebuilt in between.
void FillSlot(FVessaTextPaintState& State, FVessaTextPaintStateSlot& Slot, const FVessaGradient& Gradient, bool bRows)
{
	int32 OldEntry = -1;
	if (!Slot.bSet || !(Slot.Gradient == Gradient))
	{
		Slot.Gradient = Gradient;
		OldEntry = Slot.Entry;
		Slot.Entry = -1;
	}
	Slot.bSet = true;
	FVessaPaintRows* Rows = RowsOf(State);
	// Covers new content as well as unchanged content that had no row so far, such as a gradient
	// that was baked until now.
	if (bRows && Slot.Entry < 0 && Rows)
	{
		Slot.Entry = Rows->AcquireRow(Slot.Gradient);
	}
	else if (!bRows && Slot.Entry >= 0)
	{
		ReleaseEntry(State, Slot);
	}
	if (OldEntry >= 0 && Rows) Rows->ReleaseRow(OldEntry);
}
} // namespace

// Bit 0 says baked and bit K + 1 says slot K is in use: baked with slots 0 and 2 gives 1 + 2 + 8 =
// 11. The result is 0 while there is neither baking nor a row, even if slots hold gradients.
uint32 FVessaTextPaintState::GetPaintFlags() const
{
	if (!bBaked && PaintRow < 0) return 0;
	uint32 Flags = bBaked ? 1u : 0u;
	for (int32 K = 0; K < NumSlots; ++K)
	{
		if (IsSlotInUse(K)) Flags |= 1u << (K + 1);
	}
	return Flags;
}

uint16 UVessaText::GetPaintRowReference() const
{
	// Shifted by one so that 0 can mean "no row"; row 0 is reported as 1.
	return PaintState && PaintState->PaintRow >= 0 ? uint16(PaintState->PaintRow + 1) : 0;
}

// Returns true when the paint flags or the tag indices changed, which means the existing vertices
// no longer fit. Changes confined to gradient content, phases or placement reach the row's texels
// without that.
bool UVessaText::RefreshPaints()
{
	const FVessaTextLayoutResult& Result = Layout.GetResult();
	const FVessaTextPaint* StylePaints[3] = {&TextStyle.FacePaint, &TextStyle.OutlinePaint, &TextStyle.OverlayPaint};
	bool bStyleGradient = false;
	for (const FVessaTextPaint* Paint : StylePaints) bStyleGradient |= Paint->HasGradient();
	if (!bStyleGradient && Result.PaintKeys.IsEmpty())
	{
		// Read before the release, which destroys the state the flags come from.
		const bool bHadFlags = PaintState && PaintState->GetPaintFlags() != 0;
		ReleasePaintState();
		return bHadFlags;
	}
	if (!PaintState)
	{
		PaintState = MakeUnique<FVessaTextPaintState>();
		for (FVessaTextPaintStateSlot& Slot : PaintState->Slots) Slot.Gradient = DefaultSlotGradient();
	}
	FVessaTextPaintState& State = *PaintState;
	const uint32 OldFlags = State.GetPaintFlags();
	const TArray<uint8> OldIndices = State.TagPaintIndices;
	const int32 OldRow = State.PaintRow;

	// Tag slots.
	TArray<FVessaGradient> TagGradients;
	bool bTagsRebuilt = false;
	// Tags are resolved again after a gradient asset changed, after a new layout, or when the keys
	// differ; otherwise the slots keep what they hold.
	if (State.bTagsStale || State.TagSerial != Result.Serial || State.TagKeys != Result.PaintKeys)
	{
		bTagsRebuilt = true;
		State.bTagsStale = false;
		State.TagKeys = Result.PaintKeys;
		State.TagSerial = Result.Serial;
		// One index per key, where 0 means no paint. If the second of three keys names no
		// gradient, the indices are 2, 0, 3. Keys left over once all tag slots are taken stay at
		// 0.
		State.TagPaintIndices.Init(0, Result.PaintKeys.Num());
		for (int32 K = 0; K < Result.PaintKeys.Num() && TagGradients.Num() < FVessaTextPaintState::NumTagSlots; ++K)
		{
			FVessaGradient Gradient;
			if (ResolveNamedTextGradient(Result.PaintKeys[K], RichTextCustomStyleData, Gradient))
			{
				State.TagPaintIndices[K] = uint8(2 + TagGradients.Num());
				TagGradients.Add(std::move(Gradient));
			}
			else
			{
				// Static, so the warning appears once for the whole process and not once per text
				// or key.
				static bool bReported = false;
				if (!bReported)
				{
					bReported = true;
					UE_LOG(LogVessaGUI, Warning, TEXT("%s: the rich-text paint '%s' names no gradient; its characters are drawn without one."),
						*GetPathName(), *Result.PaintKeys[K].ToString());
				}
			}
		}
	}
	bool bAnyGradient = bStyleGradient;
	if (bTagsRebuilt)
	{
		bAnyGradient |= !TagGradients.IsEmpty();
	}
	else
	{
		// TagGradients is empty when the tags were not resolved again, so the slots themselves
		// tell whether a tag gradient is in use.
		for (int32 K = 0; K < FVessaTextPaintState::NumTagSlots; ++K) bAnyGradient |= State.Slots[FVessaTextPaintState::FirstTagSlot + K].bSet;
	}
	// A material that cannot read the paint rows gets the gradients in its vertex colours; the
	// rows are then given back below.
	State.bBaked = bAnyGradient && !IsMaterialCoverageCapable();

	// Rows.
	UVessaWidget* Widget = GetWidget();
	UVessaUIManagerWorldSubsystem* Manager = Widget ? UVessaUIManagerWorldSubsystem::GetForObject(Widget) : nullptr;
	FVessaPaintRows* Table = Manager ? Manager->GetPaintRowTable().Get() : nullptr;
	bool bRows = false;
	if (bAnyGradient && !State.bBaked && Table)
	{
		// Rows, shared ones included, belong to the world that handed them out.
		if (State.Owner.Get() != Manager)
		{
			// Has to happen before Owner is overwritten, since the old rows can be found and
			// returned only through it.
			ReleasePaintRows();
		}
		if (State.PaintRow < 0)
		{
			State.Owner = Manager;
			State.PaintRow = Table->AcquireExclusiveRow();
			// The cache describes the previous row, so the new one must be written in full.
			State.bTexelCacheValid = false;
		}
		bRows = State.PaintRow >= 0;
	}
	else
	{
		ReleasePaintRows();
	}

	for (int32 K = 0; K < 3; ++K)
	{
		FVessaTextPaintStateSlot& Slot = State.Slots[K];
		if (StylePaints[K]->HasGradient())
		{
			FillSlot(State, Slot, StylePaints[K]->GetEffectiveGradient(), bRows);
		}
		else
		{
			ResetSlot(State, Slot);
		}
	}
	for (int32 K = 0; K < FVessaTextPaintState::NumTagSlots; ++K)
	{
		FVessaTextPaintStateSlot& Slot = State.Slots[FVessaTextPaintState::FirstTagSlot + K];
		if (bTagsRebuilt)
		{
			if (TagGradients.IsValidIndex(K))
			{
				FillSlot(State, Slot, TagGradients[K], bRows);
			}
			else
			{
				ResetSlot(State, Slot);
			}
		}
		else if (Slot.bSet)
		{
			// The content stays the same; the call just takes or returns the shared row to suit
			// bRows. The copy keeps FillSlot from reading its source out of the slot it writes to.
			const FVessaGradient Kept = Slot.Gradient;
			FillSlot(State, Slot, Kept, bRows);
		}
	}

	// Paint box aspect.
	State.PaintBoxAspect = 1.f;
	const float BoxWidth = BoxExtent(Result, TextStyle.PaintBoxHorizontal, true);
	const float BoxHeight = BoxExtent(Result, TextStyle.PaintBoxVertical, false);
	// Boxes that are not one rectangle report -1 and fail this test, as do empty ones, leaving the
	// aspect at 1. A box of 200 by 50 gives 4.
	if (BoxWidth > 0.0001f && BoxHeight > 0.0001f)
	{
		State.PaintBoxAspect = BoxWidth / BoxHeight;
	}

	// Listeners on the gradient assets in use.
	TArray<UVessaGradientAsset*> Assets;
	for (const FVessaTextPaint* Paint : StylePaints)
	{
		if (Paint->HasGradient() && IsValid(Paint->Preset)) Assets.AddUnique(Paint->Preset);
	}
	if (IsValid(RichTextCustomStyleData))
	{
		for (const FName& Key : State.TagKeys)
		{
			const FVessaUIRichTextCustomStyleItemData* Item = RichTextCustomStyleData->DataMap.Find(Key);
			if (Item && IsValid(Item->paint.Preset)) Assets.AddUnique(Item->paint.Preset);
		}
	}
	// Goes backwards because RemoveAtSwap moves the last entry into K, and that entry has already
	// been checked.
	for (int32 K = State.AssetListeners.Num() - 1; K >= 0; --K)
	{
		FVessaTextPaintState::FAssetListener& Listener = State.AssetListeners[K];
		UVessaGradientAsset* Asset = Listener.Asset.Get();
		if (Asset && Assets.Contains(Asset)) continue;
		if (Asset) Asset->OnGradientChangedEvent.Remove(Listener.Handle);
		State.AssetListeners.RemoveAtSwap(K);
	}
	for (UVessaGradientAsset* Asset : Assets)
	{
		const bool bBound = State.AssetListeners.ContainsByPredicate([Asset](const FVessaTextPaintState::FAssetListener& L) { return L.Asset.Get() == Asset; });
		if (bBound) continue;
		// The asset may outlive the text, so the handler holds it weakly and does nothing once it
		// is gone.
		TWeakObjectPtr<UVessaText> WeakThis(this);
		FDelegateHandle Handle = Asset->OnGradientChangedEvent.AddLambda([WeakThis] {
			UVessaText* Self = WeakThis.Get();
			if (!Self || !Self->PaintState) return;
			// Keys and serial do not change when an asset is edited, so this flag is what forces
			// the tags to be resolved again.
			Self->PaintState->bTagsStale = true;
			if (Self->IsAttached()) Self->PaintRefresh();
		});
		State.AssetListeners.Add({Asset, Handle});
	}

	if (bRows)
	{
		// Comes after the slots and the aspect are settled, since the texels are made from both.
		UploadPaintTexels();
	}
	if (State.PaintRow != OldRow)
	{
		// The property data refers to the row by number, so it has to be sent again when the row
		// changes.
		RenderDirtyFlags |= RenderDirtyPropertyData;
	}
	return State.GetPaintFlags() != OldFlags || State.TagPaintIndices != OldIndices;
}

void UVessaText::PaintRefresh()
{
	if (!PaintState) return;
	constexpr uint8 VertexWork = VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles;
	// With vertex or colour work already pending, the coming geometry update refreshes the paints
	// itself.
	if ((VertexDirtyFlags & VertexWork) != 0 || (RenderDirtyFlags & RenderDirtyColor) != 0) return;
	// Baked colours and a dirty layout need new vertices in any case, so RefreshPaints is not
	// called for them here. Otherwise it runs, and if it returns false, as for a mere phase
	// change, the texel upload was enough.
	if (PaintState->bBaked || Layout.IsDirty() || RefreshPaints())
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

// Texel 0 holds the column count, and three groups of nine follow: row entries from 1, phases and
// aspect from 10, placement from 19. Column 0 is the style and columns 1 to 8 are the tags, so
// style entries sit in texel 1 and the first tag's in texel 2.
void UVessaText::UploadPaintTexels()
{
	if (!PaintState || PaintState->PaintRow < 0) return;
	FVessaTextPaintState& State = *PaintState;
	FVessaPaintRows* Rows = RowsOf(State);
	if (!Rows) return;

	constexpr int32 Columns = 1 + FVessaTextPaintState::NumTagSlots;
	FVector4f Texels[FVessaTextPaintState::NumTexels];
	for (FVector4f& Texel : Texels) Texel = FVector4f(0.f, 0.f, 0.f, 0.f);
	auto EntryOf = [&State](int32 Slot) { return State.Slots[Slot].bSet && State.Slots[Slot].Entry >= 0 ? float(State.Slots[Slot].Entry) : -1.f; };
	const float Face = FiniteOr(FacePaintPhase, 0.f);
	const float Outline = FiniteOr(OutlinePaintPhase, 0.f);
	const float Overlay = FiniteOr(OverlayPaintPhase, 0.f);
	const float Aspect = std::isfinite(State.PaintBoxAspect) && State.PaintBoxAspect > 0.f ? State.PaintBoxAspect : 1.f;
	const FVector4f Placement(FiniteOr(PaintAngleOffset, 0.f), FiniteOr(PaintCenterOffset.X, 0.f), FiniteOr(PaintCenterOffset.Y, 0.f), FiniteOr(PaintScale, 1.f));
	int32 InUse = 0;
	for (int32 Column = 0; Column < Columns; ++Column)
	{
		FVector4f Entries;
		if (Column == 0)
		{
			Entries = FVector4f(EntryOf(0), EntryOf(1), EntryOf(2), float(uint8(TextStyle.OverlayBlend)));
		}
		else
		{
			Entries = FVector4f(EntryOf(FVessaTextPaintState::FirstTagSlot + Column - 1), -1.f, -1.f, 0.f);
		}
		// The style column counts as used if any of its three paints has a row; a tag column has
		// just the one in X.
		const bool bUsed = Entries.X >= 0.f || (Column == 0 && (Entries.Y >= 0.f || Entries.Z >= 0.f));
		if (!bUsed)
		{
			const FVector4f Unused(-1.f, -1.f, -1.f, -1.f);
			Texels[1 + Column] = Texels[10 + Column] = Texels[19 + Column] = Unused;
			continue;
		}
		// Ends up as the last used column plus one, gaps included: columns 0 and 3 in use give 4.
		InUse = Column + 1;
		Texels[1 + Column] = Entries;
		Texels[10 + Column] = FVector4f(Face, Outline, Overlay, Column == 0 ? Aspect : 1.f);
		Texels[19 + Column] = Placement;
	}
	Texels[0] = FVector4f(float(InUse), 0.f, 0.f, 0.f);

	// Sends just the stretches that differ from the cache. Changes in texels 10, 11 and 19 make
	// two writes, one of two texels and one of one; an invalid cache makes a single write of the
	// whole row.
	for (int32 First = 0; First < FVessaTextPaintState::NumTexels;)
	{
		if (State.bTexelCacheValid && Texels[First] == State.TexelCache[First])
		{
			++First;
			continue;
		}
		int32 End = First + 1;
		while (End < FVessaTextPaintState::NumTexels && !(State.bTexelCacheValid && Texels[End] == State.TexelCache[End])) ++End;
		TArray<FVector4f> Run;
		Run.Reserve(End - First);
		for (int32 K = First; K < End; ++K)
		{
			State.TexelCache[K] = Texels[K];
			Run.Add(Texels[K]);
		}
		Rows->WriteExclusiveRowTexels(State.PaintRow, First, Run);
		First = End;
	}
	State.bTexelCacheValid = true;
}

// Returns the shared rows and the text's own row but leaves the gradients in their slots, so a
// later refresh can take rows for them again.
void UVessaText::ReleasePaintRows()
{
	if (!PaintState) return;
	FVessaTextPaintState& State = *PaintState;
	FVessaPaintRows* Rows = RowsOf(State);
	for (FVessaTextPaintStateSlot& Slot : State.Slots)
	{
		ReleaseEntry(State, Slot);
	}
	if (State.PaintRow >= 0)
	{
		if (Rows) Rows->ReleaseExclusiveRow(State.PaintRow);
		State.PaintRow = -1;
		RenderDirtyFlags |= RenderDirtyPropertyData;
	}
	// Reset after everything is returned, because ReleaseEntry looks up the table through Owner.
	State.Owner.Reset();
	State.bTexelCacheValid = false;
}

void UVessaText::ReleasePaintState()
{
	if (!PaintState) return;
	ReleasePaintRows();
	// Handlers are unbound while their handles still exist; destroying the state first would leave
	// them bound to the assets.
	for (const FVessaTextPaintState::FAssetListener& Listener : PaintState->AssetListeners)
	{
		if (UVessaGradientAsset* Asset = Listener.Asset.Get()) Asset->OnGradientChangedEvent.Remove(Listener.Handle);
	}
	PaintState.reset();
}
