#include "VessaTaskAsyncListener.h"

UVessaTaskAsyncListener* UVessaTaskAsyncListener::MakeListener(UObject* WorldContextObject)
{
	UVessaTaskAsyncListener* Listener = NewObject<UVessaTaskAsyncListener>(GetTransientPackage());
	Listener->WorldContext = WorldContextObject;
	// Never marked ready to destroy: the node's pins live as long as the game instance.
	Listener->RegisterWithGameInstance(WorldContextObject);
	return Listener;
}

UVessaTaskAsyncListener* UVessaTaskAsyncListener::CreateListener(UObject* WorldContextObject, UVessaTask* InTask)
{
	UVessaTaskAsyncListener* Listener = MakeListener(WorldContextObject);
	Listener->Task = InTask;
	return Listener;
}

UVessaTaskAsyncListener* UVessaTaskAsyncListener::CreateListenerAndGiveTask(UObject* WorldContextObject, UVessaTaskComponent* InTaskComponent,
	TSubclassOf<UVessaTask> InTaskClass)
{
	UVessaTaskAsyncListener* Listener = MakeListener(WorldContextObject);
	if (InTaskComponent) Listener->Task = InTaskComponent->GiveTaskByClass(InTaskClass, nullptr).Task;
	return Listener;
}

UVessaTaskAsyncListener* UVessaTaskAsyncListener::CreateListenerWithHandle(UObject* WorldContextObject, const FVessaTaskSpecHandle& SpecHandle)
{
	UVessaTaskAsyncListener* Listener = MakeListener(WorldContextObject);
	Listener->Task = SpecHandle.Task;
	return Listener;
}

void UVessaTaskAsyncListener::Activate()
{
	UVessaTask* Target = Task;
	if (!Target) return;
	Target->OnTaskUpdate.AddDynamic(this, &UVessaTaskAsyncListener::HandleUpdate);
	Target->OnTaskCompleted.AddDynamic(this, &UVessaTaskAsyncListener::HandleCompleted);
	Target->OnTaskConditionUpdate.AddDynamic(this, &UVessaTaskAsyncListener::HandleConditionUpdate);
	// A task raises no event of its own when it is initialised (that happens as it is given,
	// before any node can listen), so the initialise pin fires with each completion.
	Target->OnTaskCompleted.AddDynamic(this, &UVessaTaskAsyncListener::HandleInitialize);
}
