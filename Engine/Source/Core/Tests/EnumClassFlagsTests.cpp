/*
 * Checks that the operators ENUM_CLASS_FLAGS generates for a uint8 enumeration return that
 * enumeration, and that the flag helpers test, add and remove bits.
 */
#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

#include <gtest/gtest.h>

// A named namespace: operators of an internal-linkage enumeration that a file leaves unused
// are dead code to the compiler.
namespace EnumClassFlagsTestTypes
{
enum class EExampleFlags : uint8
{
	None = 0,
	A = 1 << 0,
	B = 1 << 1,
	C = 1 << 7,
};
ENUM_CLASS_FLAGS(EExampleFlags)
}
using EnumClassFlagsTestTypes::EExampleFlags;

TEST(EnumClassFlags, OperatorsKeepTheEnumerationType)
{
	EExampleFlags Flags = EExampleFlags::A | EExampleFlags::C;
	EXPECT_TRUE(EnumHasAllFlags(Flags, EExampleFlags::A | EExampleFlags::C));
	EXPECT_FALSE(EnumHasAllFlags(Flags, EExampleFlags::A | EExampleFlags::B));
	EXPECT_TRUE(EnumHasAnyFlags(Flags, EExampleFlags::B | EExampleFlags::C));
	EXPECT_FALSE(EnumHasAnyFlags(Flags, EExampleFlags::B));
	// Flags is 0x81 here; the complement of A is 0xFE within uint8, and 0x81 & 0xFE leaves 0x80,
	// which is C alone.
	Flags &= ~EExampleFlags::A;
	EXPECT_EQ(Flags, EExampleFlags::C);
	EnumAddFlags(Flags, EExampleFlags::B);
	EnumRemoveFlags(Flags, EExampleFlags::C);
	EXPECT_EQ(Flags, EExampleFlags::B);
	EXPECT_TRUE(!(Flags & EExampleFlags::A));
	EXPECT_EQ(Flags ^ EExampleFlags::B, EExampleFlags::None);
}
