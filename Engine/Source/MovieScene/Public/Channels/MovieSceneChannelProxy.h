#pragma once
// The channels of a section, as the section lists them: the animation system reads keys and
// evaluates through the proxy without knowing the section's class.
#include "CoreMinimal.h"

enum class EMovieSceneChannelProxyType : uint8
{
	// Built once from members of the section; stays valid for the section's life.
	Static,
	// Rebuilt when the section's layout changes; dropped by InvalidateChannelProxy.
	Dynamic,
};

struct FMovieSceneChannelProxyEntry
{
	FName ChannelTypeName;
	void* Channel = nullptr;
	// Byte offset of the channel inside its section: channels of two copies of one section
	// match by it.
	int32 Offset = 0;
};

class FMovieSceneChannelProxy
{
public:
	void Add(FName TypeName, void* Channel, int32 Offset) { Entries.Add({TypeName, Channel, Offset}); }
	template <typename ChannelType>
	TArray<ChannelType*> GetChannels() const
	{
		TArray<ChannelType*> Result;
		for (const FMovieSceneChannelProxyEntry& Entry : Entries)
		{
			if (Entry.ChannelTypeName == ChannelType::StaticChannelTypeName())
			{
				Result.Add(static_cast<ChannelType*>(Entry.Channel));
			}
		}
		return Result;
	}
	template <typename ChannelType>
	int32 GetOffset(const ChannelType* Channel) const
	{
		for (const FMovieSceneChannelProxyEntry& Entry : Entries)
		{
			if (Entry.Channel == Channel)
			{
				return Entry.Offset;
			}
		}
		return -1;
	}
	int32 NumChannels() const { return Entries.Num(); }
	const TArray<FMovieSceneChannelProxyEntry>& GetEntries() const { return Entries; }

private:
	TArray<FMovieSceneChannelProxyEntry> Entries;
};
