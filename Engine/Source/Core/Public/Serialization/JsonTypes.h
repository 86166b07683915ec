#pragma once
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object,
};

// What a writer put out last; it decides where the next comma and line break go.
enum class EJsonToken
{
	None,
	CurlyOpen,
	CurlyClose,
	SquareOpen,
	SquareClose,
	Colon,
	Comma,
	Identifier,
	String,
	Number,
	True,
	False,
	Null,
};

namespace UE::Json
{
// The text a writer puts out for a number: integral values up to 1e21 in plain digits (a version
// 1 or a Unix time never gets a fraction or exponent), others in the shortest form that reads
// back to the same double. Not-a-number and infinities are not JSON and are written as null.
CORE_API void AppendNumber(FString& Out, double Value);
// Quoted, with \" \\ \b \f \n \r \t and \u00XX for other control characters (NUL included);
// everything else, non-ASCII too, is written as it is.
CORE_API void AppendQuoted(FString& Out, const FString& Value);
}
