#pragma once
// The objects a walk up a parent chain has passed, so that a loop in the chain ends the walk.
// Chains are short: the first ones are kept in place and compared one by one, and only a chain
// deeper than that pays for a hash set (a set costs allocations on its first element, and the
// walks run on every activity, visibility or text refresh).
#include "Containers/Set.h"

template <typename ElementType, int32 InlineCount>
class TVessaParentWalkGuard
{
public:
	bool Contains(const ElementType* Element) const
	{
		for (int32 Index = 0; Index < NumNear; ++Index)
		{
			if (Near[Index] == Element)
			{
				return true;
			}
		}
		return Far.Num() > 0 && Far.Contains(Element);
	}
	void Add(const ElementType* Element)
	{
		if (NumNear < InlineCount)
		{
			Near[NumNear++] = Element;
		}
		else
		{
			Far.Add(Element);
		}
	}

private:
	// Left unset: only the first NumNear are read, and clearing them cost more than the walk.
	const ElementType* Near[InlineCount];
	int32 NumNear = 0;
	TSet<const ElementType*> Far;
};
