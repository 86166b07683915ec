#pragma once
// The engine's own character, word and line break iterators, on ICU's root rules: they serve
// wherever a culture-specific iterator cannot be had.
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

class IBreakIterator
{
public:
	virtual ~IBreakIterator() = default;
	// The iterator reads the caller's buffer in place: it must stay alive and unchanged until
	// ClearString or the next SetStringRef.
	virtual void SetStringRef(const TCHAR* Text, int32 Length) = 0;
	virtual void ClearString() = 0;
	// Positions are UTF-16 offsets into the text; INDEX_NONE once the text is exhausted.
	virtual int32 GetCurrentPosition() const = 0;
	virtual int32 ResetToBeginning() = 0;
	virtual int32 MoveToNext() = 0;
	// The first boundary after the offset.
	virtual int32 MoveToFollowing(int32 Offset) = 0;
};

class FBreakIterator
{
public:
	CORE_API static TSharedRef<IBreakIterator> CreateCharacterBoundaryIterator();
	CORE_API static TSharedRef<IBreakIterator> CreateWordBreakIterator();
	CORE_API static TSharedRef<IBreakIterator> CreateLineBreakIterator();
};
