/*
 * Keeps the state that nested layout passes share: the widgets being arranged, the child being
 * measured, the children whose size was read from the widget itself, and a cache of measured
 * sizes. The cache is used only while Depth is above zero and is emptied when the outermost level
 * ends, so each raise needs its matching lower. A nested pass saves the context, works on its own
 * and then moves the saved one back.
 */
#include "Core/VessaLayoutQueue.h"

bool FVessaLayoutQueue::IsArranging(const UVessaWidget* Widget) const
{
	for (const TWeakObjectPtr<UVessaWidget>& Entry : Arranging)
	{
		if (Entry.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

void FVessaLayoutQueue::LowerDepth()
{
	// Sizes are only trusted within one outermost pass, so reaching zero drops them all. The clamp
	// keeps a surplus call from pushing Depth below zero, which would leave the cache off after
	// the next raise.
	Depth = FMath::Max(Depth - 1, 0);
	if (Depth == 0)
	{
		MeasureCache.Reset();
	}
}

FVessaLayoutQueue::FContext FVessaLayoutQueue::SaveContext() const
{
	FContext Saved;
	Saved.Container = CurrentContainer;
	Saved.MeasuredChild = CurrentMeasuredChild;
	Saved.Fallbacks = FallbackChildren;
	Saved.Suspension = FallbackSuspension;
	return Saved;
}

void FVessaLayoutQueue::RestoreContext(FContext&& Saved)
{
	CurrentContainer = Saved.Container;
	CurrentMeasuredChild = Saved.MeasuredChild;
	FallbackChildren = std::move(Saved.Fallbacks);
	FallbackSuspension = Saved.Suspension;
}

void FVessaLayoutQueue::RecordSizeDependency()
{
	// Nothing is recorded while suspended or when no child is being measured. Otherwise the child
	// is listed once, however many guesses its measurement makes.
	if (FallbackSuspension != 0 || !CurrentMeasuredChild.IsValid())
	{
		return;
	}
	if (!FallbackChildren.Contains(CurrentMeasuredChild))
	{
		FallbackChildren.Add(CurrentMeasuredChild);
	}
}

bool FVessaLayoutQueue::IsFallbackChild(const UVessaWidget* Widget) const
{
	for (const TWeakObjectPtr<UVessaWidget>& Entry : FallbackChildren)
	{
		if (Entry.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

uint32 FVessaLayoutQueue::MeasureBucket(const TWeakObjectPtr<UVessaWidget>& Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H)
{
	// The lengths stay out of the hash, so AtMost 100 and AtMost 200 for one child land in the
	// same bucket. Lookups must therefore compare the child and both constraints of each entry.
	return HashCombineFast(GetTypeHash(Child), static_cast<uint32>(W.Mode) * 3u + static_cast<uint32>(H.Mode));
}

bool FVessaLayoutQueue::FindMeasure(const UVessaWidget* Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H, FVector2D& OutSize) const
{
	if (Depth <= 0 || !Child)
	{
		return false;
	}
	const TWeakObjectPtr<UVessaWidget> Key(const_cast<UVessaWidget*>(Child));
	const TArray<FMeasureEntry>* Bucket = MeasureCache.Find(MeasureBucket(Key, W, H));
	if (!Bucket)
	{
		return false;
	}
	for (const FMeasureEntry& Entry : *Bucket)
	{
		if (Entry.Child == Key && Entry.Width.Matches(W) && Entry.Height.Matches(H))
		{
			OutSize = Entry.Size;
			return true;
		}
	}
	return false;
}

void FVessaLayoutQueue::StoreMeasure(UVessaWidget* Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H, const FVector2D& Size)
{
	if (Depth <= 0 || !Child)
	{
		return;
	}
	const TWeakObjectPtr<UVessaWidget> Key(Child);
	TArray<FMeasureEntry>& Bucket = MeasureCache.FindOrAdd(MeasureBucket(Key, W, H));
	for (FMeasureEntry& Entry : Bucket)
	{
		if (Entry.Child == Key && Entry.Width.Matches(W) && Entry.Height.Matches(H))
		{
			Entry.Size = Size;
			return;
		}
	}
	Bucket.Add(FMeasureEntry{Key, W, H, Size});
}

void FVessaLayoutQueue::PurgeMeasureCache(const UVessaWidget* Child)
{
	const TWeakObjectPtr<UVessaWidget> Key(const_cast<UVessaWidget*>(Child));
	// The modes are part of the hash, so one child can sit in several buckets and all of them have
	// to be searched.
	for (auto& Pair : MeasureCache)
	{
		Pair.Value.RemoveAll([&Key](const FMeasureEntry& Entry) { return Entry.Child == Key; });
	}
}

int32 FVessaLayoutQueue::GetMeasureCacheSize() const
{
	int32 Count = 0;
	for (const auto& Pair : MeasureCache)
	{
		Count += Pair.Value.Num();
	}
	return Count;
}

FVessaArrangingScope::FVessaArrangingScope(FVessaLayoutQueue& InQueue, UVessaWidget* InWidget) : Queue(InQueue), Widget(InWidget)
{
	if (IsValid(InWidget))
	{
		Queue.Arranging.Add(Widget);
		bListed = true;
	}
}

FVessaArrangingScope::~FVessaArrangingScope()
{
	// Scopes nest, so a widget is taken off only while it is the last entry, and only if this
	// scope added it.
	if (bListed && Queue.Arranging.Num() > 0 && Queue.Arranging.Last() == Widget)
	{
		Queue.Arranging.Pop();
	}
}
