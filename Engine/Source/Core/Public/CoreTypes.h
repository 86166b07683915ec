#pragma once
// The engine layer's basic types and macros. Everything else in Core includes this.
#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;
using UPTRINT = std::uintptr_t;
using PTRINT = std::intptr_t;

// Text is UTF-16 code units throughout, as on the platform the system was written for.
using TCHAR = char16_t;
using ANSICHAR = char;
using WIDECHAR = char16_t;
using UTF8CHAR = char8_t;
using UTF16CHAR = char16_t;
using UTF32CHAR = char32_t;

#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

enum { INDEX_NONE = -1 };
enum EForceInit { ForceInit, ForceInitToZero };
enum ENoInit { NoInit };

#define FORCEINLINE inline
#define FORCENOINLINE __attribute__((noinline))
#define UE_ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
#define CORE_API

#if defined(__GNUC__)
#define UE_LIKELY(x) __builtin_expect(!!(x), 1)
#define UE_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define UE_LIKELY(x) (x)
#define UE_UNLIKELY(x) (x)
#endif

namespace UE::Core::Private {
[[noreturn]] void CheckFailed(const char* Expr, const char* File, int Line, const char* Message);
bool EnsureFailed(const char* Expr, const char* File, int Line);
}

// check aborts; ensure reports, counts and lets the caller carry on.
#define check(expr) \
	do { if (UE_UNLIKELY(!(expr))) ::UE::Core::Private::CheckFailed(#expr, __FILE__, __LINE__, ""); } while (0)
#define checkf(expr, msg) \
	do { if (UE_UNLIKELY(!(expr))) ::UE::Core::Private::CheckFailed(#expr, __FILE__, __LINE__, msg); } while (0)
#define checkNoEntry() ::UE::Core::Private::CheckFailed("unreachable", __FILE__, __LINE__, "")
#define verify(expr) check(expr)
#define ensure(expr) (UE_LIKELY(!!(expr)) || ::UE::Core::Private::EnsureFailed(#expr, __FILE__, __LINE__))
#define ensureMsgf(expr, ...) ensure(expr)
#define ensureAlways(expr) ensure(expr)
