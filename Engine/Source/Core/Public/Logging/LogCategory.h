#pragma once
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

// A named log category with a run-time verbosity limit. Categories are globals, created at
// static initialisation; their limit may be read on any thread, so it is an atomic.
class FLogCategoryBase
{
public:
	FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity);
	FLogCategoryBase(const FLogCategoryBase&) = delete;
	FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

	bool IsSuppressed(ELogVerbosity::Type InVerbosity) const
	{
		return (InVerbosity & ELogVerbosity::VerbosityMask) > Verbosity.load(std::memory_order_relaxed);
	}
	const FName& GetCategoryName() const { return CategoryName; }
	ELogVerbosity::Type GetVerbosity() const { return static_cast<ELogVerbosity::Type>(Verbosity.load(std::memory_order_relaxed)); }
	ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }
	// Clamped to the compile-time limit; Fatal cannot be switched off.
	void SetVerbosity(ELogVerbosity::Type InVerbosity);
	void ResetToDefault() { SetVerbosity(DefaultVerbosity); }

private:
	std::atomic<uint8> Verbosity;
	ELogVerbosity::Type DefaultVerbosity;
	ELogVerbosity::Type CompileTimeVerbosity;
	FName CategoryName;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
struct FLogCategory : public FLogCategoryBase
{
	static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;
	explicit FLogCategory(const TCHAR* InCategoryName) : FLogCategoryBase(InCategoryName, InDefaultVerbosity, InCompileTimeVerbosity) {}
};
