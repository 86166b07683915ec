/*
 * Runs delegates after a delay on a clock that advances only through Tick. A delegate that returns
 * true is scheduled again, otherwise it is dropped. The handle is shared between the list and
 * Tick's copies, so a removal reaches both.
 */
#include "Containers/Ticker.h"

FTSTicker& FTSTicker::GetCoreTicker()
{
	static FTSTicker* Ticker = new FTSTicker;
	return *Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& Delegate, float InDelay)
{
	std::lock_guard Lock(Mutex);
	FElement E;
	E.FireTime = CurrentTime + InDelay;
	E.Delay = InDelay;
	E.Delegate = Delegate;
	E.Handle = std::make_shared<FTickerElementId>();
	E.Handle->Owner = this;
	FDelegateHandle Handle = E.Handle;
	Elements.Add(std::move(E));
	return Handle;
}

void FTSTicker::RemoveTicker(const FDelegateHandle& Handle)
{
	if (!Handle || !Handle->Owner) return;
	Handle->Owner->RemoveById(Handle.get());
}

void FTSTicker::RemoveById(const FTickerElementId* Id)
{
	std::lock_guard Lock(Mutex);
	// Erasing the element does not reach a copy Tick has already made; this flag does.
	const_cast<FTickerElementId*>(Id)->bRemoved = true;
	Elements.RemoveAll([Id](const FElement& E) { return E.Handle.get() == Id; });
}

void FTSTicker::Tick(float DeltaTime)
{
	// Tickers keep their order of addition; the due ones run on copies so that a delegate may
	// add or remove tickers, itself included.
	TArray<FElement> Due;
	{
		std::lock_guard Lock(Mutex);
		CurrentTime += DeltaTime;
		for (const FElement& E : Elements)
			if (E.FireTime <= CurrentTime) Due.Add(E);
	}
	for (FElement& E : Due)
	{
		if (E.Handle->bRemoved) continue;
		// Runs without the lock, because the delegate may call AddTicker or RemoveTicker, which
		// take it.
		const bool bKeep = E.Delegate.IsBound() && E.Delegate.Execute(DeltaTime);
		std::lock_guard Lock(Mutex);
		// Searched afresh, since the delegate may have shifted or removed elements.
		const int32 Index = Elements.IndexOfByPredicate([&](const FElement& X) { return X.Handle == E.Handle; });
		if (Index == INDEX_NONE) continue;
		// Counts from now, without catching up: with a delay of 1, due at 1 but ticked at 2.5, it
		// runs once and is next due at 3.5.
		if (bKeep) Elements[Index].FireTime = CurrentTime + E.Delay;
		else
		{
			E.Handle->bRemoved = true;
			Elements.RemoveAt(Index);
		}
	}
}

int32 FTSTicker::GetNumTickers() const
{
	std::lock_guard Lock(Mutex);
	return Elements.Num();
}
