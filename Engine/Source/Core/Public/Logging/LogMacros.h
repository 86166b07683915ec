#pragma once
// UE_LOG and the log category macros.
//   DECLARE_LOG_CATEGORY_EXTERN(LogMine, Log, All);   in a header
//   DEFINE_LOG_CATEGORY(LogMine);                      in one source file
//   DEFINE_LOG_CATEGORY_STATIC(LogLocal, Log, All);    for one source file only
//   UE_LOG(LogMine, Warning, TEXT("Port %d is taken"), Port);
// A line below its category's compile-time limit costs nothing; below the run-time limit it
// costs one atomic load. Fatal logs, flushes every device and stops the program.
#include "Containers/UnrealString.h"
#include "Logging/LogCategory.h"

#include <type_traits>

namespace UE::Logging::Private
{
CORE_API void LogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message);
[[noreturn]] CORE_API void FatalLogLine(const FLogCategoryBase& Category, const FString& Message);
}

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	extern struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{ \
		FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {} \
	} CategoryName

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	static struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
	{ \
		FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {} \
	} CategoryName

#define DECLARE_LOG_CATEGORY_CLASS(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
	DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)

#define UE_LOG_EXPAND_IS_FATAL(Verbosity) (ELogVerbosity::Verbosity == ELogVerbosity::Fatal)

#define UE_LOG(CategoryName, Verbosity, Format, ...) \
	do \
	{ \
		if constexpr ((ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <= std::remove_cvref_t<decltype(CategoryName)>::CompileTimeVerbosity) \
		{ \
			if constexpr (UE_LOG_EXPAND_IS_FATAL(Verbosity)) \
			{ \
				::UE::Logging::Private::FatalLogLine(CategoryName, FString::Printf(Format, ##__VA_ARGS__)); \
			} \
			else if (!CategoryName.IsSuppressed(ELogVerbosity::Verbosity)) \
			{ \
				::UE::Logging::Private::LogLine(CategoryName, ELogVerbosity::Verbosity, FString::Printf(Format, ##__VA_ARGS__)); \
			} \
		} \
	} while (0)

#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...) \
	do \
	{ \
		if (Condition) UE_LOG(CategoryName, Verbosity, Format, ##__VA_ARGS__); \
	} while (0)

#define UE_LOG_ACTIVE(CategoryName, Verbosity) \
	((ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <= std::remove_cvref_t<decltype(CategoryName)>::CompileTimeVerbosity && \
		!CategoryName.IsSuppressed(ELogVerbosity::Verbosity))
