#pragma once
// The widgets a walk up the parent chain has passed, so that a loop in the chain ends the walk.
// Chains are short: the first widgets are kept in place and compared one by one, and only a
// chain deeper than that pays for a hash set (a set costs allocations on its first element, and
// setters that walk the chain run on every activity or visibility change).
#include "Containers/Set.h"

class UVessaWidget;

class FVessaParentWalkGuard
{
public:
	bool Contains(const UVessaWidget* Widget) const
	{
		for (int32 Index = 0; Index < NumNear; ++Index)
		{
			if (Near[Index] == Widget)
			{
				return true;
			}
		}
		return Far.Num() > 0 && Far.Contains(Widget);
	}
	void Add(const UVessaWidget* Widget)
	{
		if (NumNear < NearCapacity)
		{
			Near[NumNear++] = Widget;
		}
		else
		{
			Far.Add(Widget);
		}
	}

private:
	static constexpr int32 NearCapacity = 16;
	const UVessaWidget* Near[NearCapacity];
	int32 NumNear = 0;
	TSet<const UVessaWidget*> Far;
};
