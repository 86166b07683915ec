/*
 * Works on an enumeration through its underlying integer: the macro generates operators for one
 * named type, while the templates below it cast for themselves and so need no macro expansion.
 */
#pragma once
// Bitwise operators for flag enumerations, so that A | B keeps the enumeration's type.
#include <type_traits>

// Expand it at namespace scope after the enumeration; inside a class these would become members
// with one parameter too many. ~ also sets bits that no enumerator names, so use its result as a
// mask, as in Flags & ~Flag.
#define ENUM_CLASS_FLAGS(Enum) \
	inline constexpr Enum& operator|=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum& operator&=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum& operator^=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum operator|(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum operator&(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum operator^(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr bool operator!(Enum E) { return !(std::underlying_type_t<Enum>)E; } \
	inline constexpr Enum operator~(Enum E) { return (Enum)~(std::underlying_type_t<Enum>)E; }

template <typename Enum>
constexpr bool EnumHasAllFlags(Enum Flags, Enum Contains)
{
	using U = std::underlying_type_t<Enum>;
	// Flags 5 and Contains 6 share only 4, which is not 6, so false. A zero Contains gives true.
	return ((U)Flags & (U)Contains) == (U)Contains;
}
template <typename Enum>
constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)
{
	using U = std::underlying_type_t<Enum>;
	// One shared bit is enough: 5 and 6 share 4, so true. A zero Contains gives false.
	return ((U)Flags & (U)Contains) != 0;
}
template <typename Enum>
void EnumAddFlags(Enum& Flags, Enum FlagsToAdd)
{
	using U = std::underlying_type_t<Enum>;
	Flags = (Enum)((U)Flags | (U)FlagsToAdd);
}
template <typename Enum>
void EnumRemoveFlags(Enum& Flags, Enum FlagsToRemove)
{
	using U = std::underlying_type_t<Enum>;
	// Masking leaves a bit that is already clear as it is, where XOR would set it.
	Flags = (Enum)((U)Flags & ~(U)FlagsToRemove);
}
