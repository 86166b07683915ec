#pragma once
// Sequence IDs name a sequence's place in a playing hierarchy: the root is 0, a nested
// sequence's ID accumulates its sections' IDs along its parent chain.
#include "CoreMinimal.h"
#include "Misc/Guid.h"

struct FMovieSceneSequenceID
{
	uint32 Value = 0;

	constexpr FMovieSceneSequenceID() = default;
	constexpr explicit FMovieSceneSequenceID(uint32 InValue) : Value(InValue) {}
	uint32 GetInternalValue() const { return Value; }
	// The ID of Child nested below this one.
	FMovieSceneSequenceID AccumulateParentID(FMovieSceneSequenceID Child) const
	{
		return Value == 0 ? Child : FMovieSceneSequenceID(HashCombineFast(Value, Child.Value));
	}
	friend bool operator==(FMovieSceneSequenceID A, FMovieSceneSequenceID B) { return A.Value == B.Value; }
	friend bool operator!=(FMovieSceneSequenceID A, FMovieSceneSequenceID B) { return A.Value != B.Value; }
	friend uint32 GetTypeHash(FMovieSceneSequenceID A) { return A.Value; }
};

namespace MovieSceneSequenceID
{
inline constexpr FMovieSceneSequenceID Root{0};
}

// A binding of one sequence in the hierarchy.
struct FMovieSceneEvaluationOperand
{
	FGuid ObjectBindingID;
	FMovieSceneSequenceID SequenceID;

	FMovieSceneEvaluationOperand() = default;
	FMovieSceneEvaluationOperand(FMovieSceneSequenceID InSequenceID, const FGuid& InBinding) : ObjectBindingID(InBinding), SequenceID(InSequenceID) {}
	friend bool operator==(const FMovieSceneEvaluationOperand& A, const FMovieSceneEvaluationOperand& B)
	{
		return A.ObjectBindingID == B.ObjectBindingID && A.SequenceID == B.SequenceID;
	}
	friend uint32 GetTypeHash(const FMovieSceneEvaluationOperand& A) { return HashCombineFast(GetTypeHash(A.ObjectBindingID), A.SequenceID.Value); }
};
