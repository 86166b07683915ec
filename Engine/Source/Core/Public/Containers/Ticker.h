#pragma once
// The core ticker: delegates called from the frame loop, each at most once a frame and no
// sooner than its interval after its last call. A delegate that returns false is removed.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Delegates/Delegate.h"

#include <memory>
#include <mutex>

DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

class FTSTicker
{
public:
	using FDelegateHandle = std::shared_ptr<struct FTickerElementId>;

	CORE_API static FTSTicker& GetCoreTicker();

	CORE_API FDelegateHandle AddTicker(const FTickerDelegate& Delegate, float InDelay = 0.0f);
	template <typename F>
	FDelegateHandle AddTicker(const TCHAR* /*DebugName*/, float InDelay, F&& Function)
	{
		return AddTicker(FTickerDelegate::CreateLambda(std::forward<F>(Function)), InDelay);
	}
	// Safe from inside a ticking delegate, also for the one running.
	CORE_API static void RemoveTicker(const FDelegateHandle& Handle);
	CORE_API void Tick(float DeltaTime);
	CORE_API double GetCurrentTime() const { return CurrentTime; }
	CORE_API int32 GetNumTickers() const;

private:
	struct FElement
	{
		double FireTime = 0;
		float Delay = 0;
		FTickerDelegate Delegate;
		FDelegateHandle Handle;
	};
	void RemoveById(const FTickerElementId* Id);

	mutable std::recursive_mutex Mutex;
	TArray<FElement> Elements;
	double CurrentTime = 0;
	friend struct FTickerElementId;
};

struct FTickerElementId
{
	FTSTicker* Owner = nullptr;
	bool bRemoved = false;
};
