/*
 * Checks that a weak pointer does not keep its object alive, that an unset optional falls back to
 * the given default, and that arrays with different allocators can be mixed.
 */
#include "CoreMinimal.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

namespace
{
struct FNode : TSharedFromThis<FNode>
{
	int32 Value = 0;
};
}

TEST(SharedPointerTest, WeakPointerGoesStaleWithTheLastReference)
{
	TWeakPtr<FNode> Weak;
	{
		TSharedPtr<FNode> Strong = MakeShared<FNode>();
		Strong->Value = 7;
		Weak = Strong;
		EXPECT_EQ(Weak.Pin()->Value, 7);
		EXPECT_EQ(Strong->AsShared().Get().Value, 7);
	}
	// Strong held the last reference and went with its scope.
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
}

TEST(OptionalTest, SetResetAndDefault)
{
	TOptional<int32> V;
	EXPECT_FALSE(V.IsSet());
	EXPECT_EQ(V.Get(5), 5);
	V = 3;
	EXPECT_EQ(V.GetValue(), 3);
	V.Reset();
	EXPECT_FALSE(V);
}

TEST(ArrayTest, InlineAllocatorArraysConvertAndAppend)
{
	TArray<int32, TInlineAllocator<4>> Inline = {1, 2};
	TArray<int32> Heap(Inline);
	Heap.Append(Inline);
	Heap += Inline;
	// The two elements arrive three times: by construction, Append and +=.
	EXPECT_EQ(Heap, TArray<int32>({1, 2, 1, 2, 1, 2}));
}
