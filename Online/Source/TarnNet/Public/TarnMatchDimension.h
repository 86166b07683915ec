#pragma once
// The matcher's dimensions: each tells whether two queue entries may meet and, for the windowed
// ones, how far apart they are and whether their waiting time covers that distance.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "TarnMatchmakingRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ITarnMatchDimension
{
public:
	virtual ~ITarnMatchDimension() = default;
	virtual FString GetName() const = 0;
	// False with OutReason naming what keeps the two apart.
	virtual bool IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const = 0;
	virtual float Distance(const FTarnQueueEntry& A, const FTarnQueueEntry& B) const = 0;
	virtual float Weight() const = 0;
	virtual bool IsWindowed() const = 0;
	virtual bool AcceptsWait(const FTarnQueueEntry& A, const FTarnQueueEntry& B, double WaitSeconds) const = 0;
};

// Entries meet only within one mode (names ignore case).
class TARNNET_API FTarnModeDimension : public ITarnMatchDimension
{
public:
	FString GetName() const override { return TEXT("Mode"); }
	bool IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const override;
	float Distance(const FTarnQueueEntry&, const FTarnQueueEntry&) const override { return 0.f; }
	float Weight() const override { return 0.f; }
	bool IsWindowed() const override { return false; }
	bool AcceptsWait(const FTarnQueueEntry&, const FTarnQueueEntry&, double) const override { return true; }
};

// Entries meet only with parties of their own size.
class TARNNET_API FTarnPartySizeDimension : public ITarnMatchDimension
{
public:
	FString GetName() const override { return TEXT("PartySize"); }
	bool IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const override;
	float Distance(const FTarnQueueEntry&, const FTarnQueueEntry&) const override { return 0.f; }
	float Weight() const override { return 0.f; }
	bool IsWindowed() const override { return false; }
	bool AcceptsWait(const FTarnQueueEntry&, const FTarnQueueEntry&, double) const override { return true; }
};

// The rating gap, accepted once base + growth x waiting time covers it.
class TARNNET_API FTarnEloDimension : public ITarnMatchDimension
{
public:
	FTarnEloDimension(float InBase, float InGrowth) : Base(InBase), Growth(InGrowth) {}
	FString GetName() const override { return TEXT("Elo"); }
	bool IsCompatible(const FTarnQueueEntry&, const FTarnQueueEntry&, FString&) const override { return true; }
	float Distance(const FTarnQueueEntry& A, const FTarnQueueEntry& B) const override;
	float Weight() const override { return 1.f; }
	bool IsWindowed() const override { return true; }
	bool AcceptsWait(const FTarnQueueEntry& A, const FTarnQueueEntry& B, double WaitSeconds) const override;

	float Base = 100.f;
	float Growth = 20.f;
};

// The three the matcher starts with, in order: Mode, PartySize, Elo (with the settings' window,
// 100 and 20 without settings).
TARNNET_API TArray<TSharedRef<ITarnMatchDimension>> TarnMakeDefaultMatchDimensions();
