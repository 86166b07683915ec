/*
 * Turns key states into action events for a local player. Mapping contexts tie keys to actions,
 * and the subsystem interface keeps the applied contexts in the player input sorted by falling
 * priority. EvaluateExtraInput walks that list, works out one value per action, compares it with
 * the state remembered from earlier frames and collects Started, Triggered and Completed events.
 * It then hands them to the matching bindings of the enhanced components on the input stack. The
 * priority order matters, because a consuming action hides its keys from the contexts after its
 * own.
 */
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "EnhancedPlayerInput.h"
#include "InputMappingContext.h"

#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogEnhancedInput, Log, All);

// Mapping contexts ----------------------------------------------------------------------------

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey ToKey)
{
	// Does not look for an existing mapping, so the same pair can be added twice. The reference
	// points into the array and may dangle once another mapping is added.
	return Mappings.Add_GetRef(FEnhancedActionKeyMapping(Action, ToKey));
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, FKey Key)
{
	Mappings.RemoveAll([Action, &Key](const FEnhancedActionKeyMapping& M) { return M.Action.Get() == Action && M.Key == Key; });
}

// Component -----------------------------------------------------------------------------------

FEnhancedInputActionEventBinding& UEnhancedInputComponent::AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent)
{
	FEnhancedInputActionEventBinding& Binding = EnhancedActionEventBindings.Emplace_GetRef();
	Binding.Action = Action;
	Binding.TriggerEvent = TriggerEvent;
	// Handles come from a counter, not from the array position, so removing one binding leaves the
	// others' handles valid. As with MapKey, use the returned reference before adding another
	// binding.
	Binding.Handle = NextHandle++;
	return Binding;
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32 Handle)
{
	return EnhancedActionEventBindings.RemoveAll([Handle](const FEnhancedInputActionEventBinding& B) { return B.Handle == Handle; }) > 0;
}

void UEnhancedInputComponent::ClearActionBindings()
{
	Super::ClearActionBindings();
	ClearActionEventBindings();
}

bool UEnhancedInputComponent::HasBindings() const
{
	return Super::HasBindings() || EnhancedActionEventBindings.Num() > 0;
}

// Player input --------------------------------------------------------------------------------

FInputActionValue UEnhancedPlayerInput::GetActionValue(const UInputAction* Action) const
{
	// An action that was never evaluated reads as zero in its own value type, and a null action as
	// a zero Boolean.
	const FActionState* State = ActionStates.Find(TWeakObjectPtr<const UInputAction>(Action));
	return State ? State->Value : FInputActionValue(Action ? Action->ValueType : EInputActionValueType::Boolean, FVector(0, 0, 0));
}

TArray<FKey> UEnhancedPlayerInput::GetKeysMappedToAction(const UInputAction* Action) const
{
	TArray<FKey> Keys;
	if (!Action)
	{
		return Keys;
	}
	// The contexts are in priority order, so keys of higher ones come first. Keys hidden by a
	// consuming action are still listed, since claims exist only during evaluation.
	for (const FAppliedContext& Applied : AppliedContexts)
	{
		if (const UInputMappingContext* Context = Applied.Context.Get())
		{
			for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
			{
				if (Mapping.Action.Get() == Action && Mapping.Key.IsValid())
				{
					Keys.AddUnique(Mapping.Key);
				}
			}
		}
	}
	return Keys;
}

void UEnhancedPlayerInput::EvaluateExtraInput(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused)
{
	// This frame's value of each mapped action: per key, what the key reads now, where a key
	// pressed and let go within the frame still counts once. The largest magnitude among an
	// action's keys wins; a key a consuming action of a higher context took is hidden below.
	TMap<TWeakObjectPtr<const UInputAction>, FVector> Values;
	// Remembers the order in which actions are first met, so events fire by context priority and
	// then mapping order, without relying on the map's order.
	TArray<const UInputAction*> Order;
	TArray<FKey> ClaimedKeys;
	for (const FAppliedContext& Applied : AppliedContexts)
	{
		const UInputMappingContext* Context = Applied.Context.Get();
		if (!Context)
		{
			continue;
		}
		// Claims are gathered apart and added only after the whole context is walked, so two
		// actions in one context can share a key.
		TArray<FKey> ClaimedHere;
		for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
		{
			const UInputAction* Action = Mapping.Action.Get();
			if (!Action || !Mapping.Key.IsValid() || ClaimedKeys.Contains(Mapping.Key))
			{
				continue;
			}
			FVector KeyValue = GetRawVectorKeyValue(Mapping.Key);
			if (!Mapping.Key.IsAnalog())
			{
				const FKeyState* State = FindKeyState(Mapping.Key);
				const bool bActuated = State && (State->bDown || State->EventsThisFrame.Contains(IE_Pressed));
				KeyValue = FVector(bActuated ? 1.0 : 0.0, 0, 0);
			}
			// Creates an entry even when the key reads zero. That marks the action as mapped.
			FVector& Value = Values.FindOrAdd(TWeakObjectPtr<const UInputAction>(Action));
			Order.AddUnique(Action);
			// The larger value replaces the smaller and is not added to it: two held keys give 1,
			// not 2, and -0.8 beats 0.3. On a tie the earlier mapping stays.
			if (KeyValue.SizeSquared() > Value.SizeSquared())
			{
				Value = KeyValue;
			}
			// The key is claimed whether or not it is pressed at the moment.
			if (Action->bConsumeInput)
			{
				ClaimedHere.AddUnique(Mapping.Key);
			}
		}
		ClaimedKeys.Append(ClaimedHere);
	}
	// Actions no longer mapped (their context went) end like a release.
	for (const auto& Pair : ActionStates)
	{
		if (const UInputAction* Action = Pair.Key.Get())
		{
			// This also covers an action that is still mapped but whose keys were all claimed by a
			// higher context.
			if (!Values.Contains(Pair.Key))
			{
				Values.Add(Pair.Key, FVector(0, 0, 0));
				Order.AddUnique(Action);
			}
		}
	}
	// Collected first and removed afterwards, because the map must not change while it is being
	// walked.
	TArray<TWeakObjectPtr<const UInputAction>> Stale;
	for (const auto& Pair : ActionStates)
	{
		if (!Pair.Key.IsValid())
		{
			Stale.Add(Pair.Key);
		}
	}
	for (const TWeakObjectPtr<const UInputAction>& Key : Stale)
	{
		ActionStates.Remove(Key);
	}

	// Events are stored with their values and sent only after all actions are evaluated, so a
	// handler that changes contexts cannot disturb this frame's evaluation.
	struct FFired
	{
		const UInputAction* Action;
		ETriggerEvent Event;
		FInputActionInstance Instance;
	};
	TArray<FFired> Fired;
	for (const UInputAction* Action : Order)
	{
		const TWeakObjectPtr<const UInputAction> Weak(Action);
		const FInputActionValue Value(Action->ValueType, Values.FindRef(Weak));
		FActionState& State = ActionStates.FindOrAdd(Weak);
		State.Value = Value;
		// The value is already stored, so GetActionValue stays current during a pause, but
		// bTriggered is left alone. A key released while paused therefore gives its Completed in
		// the first evaluation after the pause.
		if (bGamePaused && !Action->bTriggerWhenPaused)
		{
			continue;
		}
		const bool bActuated = Value.IsNonZero();
		if (bActuated)
		{
			// Held for three frames of 0.1 s, an action sends Started and Triggered at 0, then
			// Triggered at 0.1 and 0.2. The release sends Completed with 0.2, as that frame adds
			// no time.
			if (!State.bTriggered)
			{
				State.TriggeredTime = 0.0f;
				Fired.Add({Action, ETriggerEvent::Started, FInputActionInstance(Action, ETriggerEvent::Started, Value, 0.0f)});
			}
			else
			{
				State.TriggeredTime += DeltaTime;
			}
			State.bTriggered = true;
			Fired.Add({Action, ETriggerEvent::Triggered, FInputActionInstance(Action, ETriggerEvent::Triggered, Value, State.TriggeredTime)});
		}
		else if (State.bTriggered)
		{
			State.bTriggered = false;
			Fired.Add({Action, ETriggerEvent::Completed, FInputActionInstance(Action, ETriggerEvent::Completed, Value, State.TriggeredTime)});
		}
	}
	if (Fired.Num() == 0)
	{
		return;
	}
	// Handlers run from the top of the stack down; a blocking component ends the walk. A copy
	// of each component's bindings is walked: handlers may bind or unbind.
	for (int32 StackIndex = InputComponentStack.Num() - 1; StackIndex >= 0; --StackIndex)
	{
		UEnhancedInputComponent* IC = Cast<UEnhancedInputComponent>(InputComponentStack[StackIndex]);
		if (IsValid(IC))
		{
			const TArray<FEnhancedInputActionEventBinding> Bindings = IC->GetActionEventBindings();
			for (const FFired& Event : Fired)
			{
				for (const FEnhancedInputActionEventBinding& Binding : Bindings)
				{
					if (Binding.GetAction() == Event.Action && Binding.GetTriggerEvent() == Event.Event)
					{
						Binding.Execute(Event.Instance);
					}
				}
			}
		}
		// Checked again because a handler may have destroyed the component. A plain input
		// component receives no events here but can still block those below it.
		if (IsValid(InputComponentStack[StackIndex]) && InputComponentStack[StackIndex]->bBlockInput)
		{
			break;
		}
	}
}

// Subsystem -----------------------------------------------------------------------------------

UEnhancedPlayerInput* UEnhancedInputLocalPlayerSubsystem::GetPlayerInput() const
{
	const ULocalPlayer* LP = GetLocalPlayer();
	APlayerController* PC = LP ? LP->PlayerController.Get() : nullptr;
	// Null when there is no local player or controller, or when the controller's input object is
	// of another class. The callers below must expect that.
	return PC ? Cast<UEnhancedPlayerInput>(PC->GetPlayerInput()) : nullptr;
}

void IEnhancedInputSubsystemInterface::AddMappingContext(const UInputMappingContext* MappingContext, int32 Priority, const FModifyContextOptions&)
{
	UEnhancedPlayerInput* PlayerInput = GetPlayerInput();
	if (!MappingContext)
	{
		return;
	}
	if (!PlayerInput)
	{
		UE_LOG(LogEnhancedInput, Warning, TEXT("Cannot apply mapping context %s: the player has no enhanced player input"), *MappingContext->GetName());
		return;
	}
	TArray<UEnhancedPlayerInput::FAppliedContext> Contexts = PlayerInput->GetAppliedInputContexts();
	// Taking out the earlier entry means that adding a context again moves it to its new priority.
	// Entries whose context is gone are dropped on the way.
	Contexts.RemoveAll([MappingContext](const UEnhancedPlayerInput::FAppliedContext& C) { return !C.Context.IsValid() || C.Context.Get() == MappingContext; });
	int32 Insert = Contexts.Num();
	for (int32 Index = 0; Index < Contexts.Num(); ++Index)
	{
		// The strict comparison puts a new context behind those of equal priority. Adding 3 to 5,
		// 3, 3, 1 inserts it at index 3, just before the 1.
		if (Contexts[Index].Priority < Priority)
		{
			Insert = Index;
			break;
		}
	}
	Contexts.Insert({MappingContext, Priority}, Insert);
	PlayerInput->SetAppliedInputContexts(std::move(Contexts));
}

void IEnhancedInputSubsystemInterface::RemoveMappingContext(const UInputMappingContext* MappingContext, const FModifyContextOptions&)
{
	if (UEnhancedPlayerInput* PlayerInput = GetPlayerInput())
	{
		TArray<UEnhancedPlayerInput::FAppliedContext> Contexts = PlayerInput->GetAppliedInputContexts();
		Contexts.RemoveAll([MappingContext](const UEnhancedPlayerInput::FAppliedContext& C) { return !C.Context.IsValid() || C.Context.Get() == MappingContext; });
		// Sends no events itself. Actions that lose their last mapping get their Completed in the
		// next evaluation.
		PlayerInput->SetAppliedInputContexts(std::move(Contexts));
	}
}

void IEnhancedInputSubsystemInterface::ClearAllMappings()
{
	if (UEnhancedPlayerInput* PlayerInput = GetPlayerInput())
	{
		PlayerInput->SetAppliedInputContexts({});
	}
}

bool IEnhancedInputSubsystemInterface::HasMappingContext(const UInputMappingContext* MappingContext) const
{
	const UEnhancedPlayerInput* PlayerInput = GetPlayerInput();
	// Without the null check, an entry whose context is gone would also read as null and count as
	// a match.
	if (!PlayerInput || !MappingContext)
	{
		return false;
	}
	for (const UEnhancedPlayerInput::FAppliedContext& C : PlayerInput->GetAppliedInputContexts())
	{
		if (C.Context.Get() == MappingContext)
		{
			return true;
		}
	}
	return false;
}

TArray<FKey> IEnhancedInputSubsystemInterface::QueryKeysMappedToAction(const UInputAction* Action) const
{
	const UEnhancedPlayerInput* PlayerInput = GetPlayerInput();
	return PlayerInput ? PlayerInput->GetKeysMappedToAction(Action) : TArray<FKey>();
}
