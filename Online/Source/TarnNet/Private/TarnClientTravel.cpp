// The client's side of travel to a room.
#include "TarnClientSubsystem.h"
#include "TarnCoreTicker.h"

void UTarnClientSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	TarnRemoveCoreTicker(TravelTickerHandle);
	TravelTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnClientSubsystem::TickTravel), 0.5f);
}

bool UTarnClientSubsystem::TickTravel(float /*DeltaTime*/)
{
	// No travel is watched yet: assignment and travel are not built.
	return true;
}
