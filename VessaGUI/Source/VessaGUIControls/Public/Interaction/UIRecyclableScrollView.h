#pragma once
// UUIRecyclableScrollView: shows a long data set through a small pool of cells duplicated from
// one template. The content is sized to the whole data set; as it moves, the lines that left the
// viewport on one side are moved to the other side and refilled by the data source with new data
// indexes. Optionally the data wraps around without end.
//
// Every call out to the data source may re-enter the view; a generation counter, re-checked after
// each call, makes an outdated pass stop.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaEventDispatch.h"
#include "Interaction/UIScrollViewWithScrollbar.h"
#include "Layout/Margin.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"

class UVessaUserWidget;

UENUM(EUIRecyclableScrollViewCellTemplateType, uint8, VessaGUIControls, Actor, Prefab)

struct FUIRecyclableScrollViewCellContainer
{
	USTRUCT_BODY(FUIRecyclableScrollViewCellContainer, VessaGUIControls)

	UPROPERTY(CellComponent)
	TObjectPtr<UVessaUIBehaviour> CellComponent;
	UPROPERTY(Widget)
	TObjectPtr<UVessaWidget> Widget;
};

// Marks the component of a cell template that the data source receives for each cell.
class UUIRecyclableScrollViewCell : public UInterface
{
	UINTERFACE_BODY(UUIRecyclableScrollViewCell, VessaGUIControls)
};

class IUIRecyclableScrollViewCell
{
	IINTERFACE_BODY(IUIRecyclableScrollViewCell, UUIRecyclableScrollViewCell)
};

class UUIRecyclableScrollViewDataSource : public UInterface
{
	UINTERFACE_BODY(UUIRecyclableScrollViewDataSource, VessaGUIControls)
};

// What a recyclable scroll view asks of its data. Each event goes to the script implementation
// when the object's class has one, else to the native one.
class IUIRecyclableScrollViewDataSource
{
	IINTERFACE_BODY(IUIRecyclableScrollViewDataSource, UUIRecyclableScrollViewDataSource)

public:
	VESSA_INTERFACE_OPERATION(AfterSetCell)
	virtual void AfterSetCell_Implementation() {}
	VESSA_INTERFACE_OPERATION(SetCell, "Component", "Index")
	virtual void SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index)
	{
		(void)Component;
		(void)Index;
	}
	VESSA_INTERFACE_OPERATION(BeforeSetCell)
	virtual void BeforeSetCell_Implementation() {}
	VESSA_INTERFACE_OPERATION(InitOnCreate, "Component")
	virtual void InitOnCreate_Implementation(UVessaUIBehaviour* Component) { (void)Component; }
	VESSA_INTERFACE_OPERATION(GetItemCount)
	virtual int32 GetItemCount_Implementation() { return 0; }

	static void Execute_AfterSetCell(const UObject* Object);
	static void Execute_SetCell(const UObject* Object, UVessaUIBehaviour* Component, int32 Index);
	static void Execute_BeforeSetCell(const UObject* Object);
	static void Execute_InitOnCreate(const UObject* Object, UVessaUIBehaviour* Component);
	static int32 Execute_GetItemCount(const UObject* Object);
};

class UUIRecyclableScrollView : public UUIScrollViewWithScrollbar
{
	UCLASS_BODY(UUIRecyclableScrollView, UUIScrollViewWithScrollbar, VessaGUIControls)

public:
	void Start() override;
	void Tick(float DeltaTime) override;
	void OnDestroy() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void ApplyProgress() override;

	UFUNCTION(RecreateList, FUNC_BlueprintCallable)
	void RecreateList();
	UFUNCTION(UpdateCellData, FUNC_BlueprintCallable)
	void UpdateCellData();
	UFUNCTION(ClearAllCells, FUNC_BlueprintCallable)
	void ClearAllCells();
	UFUNCTION(ScrollToByDataIndex, FUNC_BlueprintCallable, "InDataIndex", "InEaseAnimation", "InAnimationDuration")
	void ScrollToByDataIndex(int32 InDataIndex, bool InEaseAnimation, float InAnimationDuration);
	UFUNCTION(GetCellItemByDataIndex, FUNC_BlueprintCallable, "Index", "OutResult")
	bool GetCellItemByDataIndex(int32 Index, FUIRecyclableScrollViewCellContainer& OutResult) const;
	UFUNCTION(GetCacheCellList, FUNC_BlueprintCallable)
	TArray<FUIRecyclableScrollViewCellContainer> GetCacheCellList() const { return CacheCellList; }
	UFUNCTION(GetUserFriendlyCacheCellList, FUNC_BlueprintCallable, "OutResult")
	void GetUserFriendlyCacheCellList(TArray<FUIRecyclableScrollViewCellContainer>& OutResult) const;

	UFUNCTION(SetDataSource, FUNC_BlueprintCallable, "InDataSource")
	void SetDataSource(UObject* InDataSource);
	UFUNCTION(GetDataSource, FUNC_BlueprintCallable)
	TScriptInterface<IUIRecyclableScrollViewDataSource> GetDataSource() const;
	UFUNCTION(SetCellTemplate, FUNC_BlueprintCallable, "Value")
	void SetCellTemplate(UVessaWidget* Value);
	UFUNCTION(GetCellTemplate, FUNC_BlueprintCallable)
	UVessaWidget* GetCellTemplate() const { return CellTemplate; }
	UFUNCTION(SetCellTemplateClass, FUNC_BlueprintCallable, "Value")
	void SetCellTemplateClass(TSubclassOf<UVessaUserWidget> Value);
	UFUNCTION(GetCellTemplateClass, FUNC_BlueprintCallable)
	TSubclassOf<UVessaUserWidget> GetCellTemplateClass() const { return CellTemplateClass; }
	UFUNCTION(GetCellTemplateType, FUNC_BlueprintCallable)
	EUIRecyclableScrollViewCellTemplateType GetCellTemplateType() const { return CellTemplateType; }
	UFUNCTION(SetRows, FUNC_BlueprintCallable, "Value")
	void SetRows(int32 Value);
	UFUNCTION(GetRows, FUNC_BlueprintCallable)
	int32 GetRows() const { return Rows; }
	UFUNCTION(SetColumns, FUNC_BlueprintCallable, "Value")
	void SetColumns(int32 Value);
	UFUNCTION(GetColumns, FUNC_BlueprintCallable)
	int32 GetColumns() const { return Columns; }
	UFUNCTION(SetInfiniteLoop, FUNC_BlueprintCallable, "Value")
	void SetInfiniteLoop(bool Value);
	UFUNCTION(GetInfiniteLoop, FUNC_BlueprintCallable)
	bool GetInfiniteLoop() const { return bInfiniteLoop; }
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(GetPadding, FUNC_BlueprintCallable)
	FMargin GetPadding() const { return Padding; }
	UFUNCTION(SetSpace, FUNC_BlueprintCallable, "Value")
	void SetSpace(FVector2D Value);
	UFUNCTION(GetSpace, FUNC_BlueprintCallable)
	FVector2D GetSpace() const { return Space; }

	// The recycle pass, run on every value change of the view.
	void OnContentScrolled();
	int32 GetItemCount() const { return ItemCount; }
	int64 GetListGeneration() const { return ListGeneration; }
	bool IsRecreatePending() const { return bRecreatePending; }

	UPROPERTY(DataSource, CPF_Edit)
	TObjectPtr<UObject> DataSource;
	UPROPERTY(CellTemplateType, CPF_Edit)
	EUIRecyclableScrollViewCellTemplateType CellTemplateType = EUIRecyclableScrollViewCellTemplateType::Actor;
	UPROPERTY(CellTemplate, CPF_Edit)
	TObjectPtr<UVessaWidget> CellTemplate;
	UPROPERTY(CellTemplateClass, CPF_Edit)
	TSubclassOf<UVessaUserWidget> CellTemplateClass;
	UPROPERTY(Rows, CPF_Edit)
	uint16 Rows = 1;
	UPROPERTY(Columns, CPF_Edit)
	uint16 Columns = 1;
	UPROPERTY(bInfiniteLoop, CPF_Edit)
	bool bInfiniteLoop = false;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Space, CPF_Edit)
	FVector2D Space = FVector2D(0, 0);
	UPROPERTY(CacheCellList, CPF_Transient)
	TArray<FUIRecyclableScrollViewCellContainer> CacheCellList;

protected:
	enum class EListAxis : uint8 { None, Horizontal, Vertical };
	EListAxis GetListAxis() const;
	int32 GetPerLineCount() const;
	bool IsLoopingEffective() const { return bInfiniteLoop && GetPerLineCount() == 1; }
	int32 WrapDataIndex(int32 Index) const;
	bool IsPassStillValid(int64 Generation);
	// Opens a pass over the cells: a new generation, then the data source's before-set notice;
	// false when the pass is already stale (a pending re-creation has then run).
	bool BeginCellPass(int64& OutGeneration);
	bool HasLiveDataSource() const;
	void BindScrollChanged();
	void UnbindScrollChanged();
	// Moves one cell to a new line position and fills it, or hides it past the end of the data.
	bool PlaceRecycledCell(int32 PoolIndex, double NewAxisPosition, int32 DataIndex, int64 Generation);

	int64 ListGeneration = 0;
	bool bRecreatePending = false;
	bool bTemplateFromClass = false;
	bool bDestroying = false;
	TWeakObjectPtr<UVessaWidget> WorkingTemplate;
	double CellWidth = 0.0;
	double CellHeight = 0.0;
	double ViewportLow = 0.0;
	double ViewportHigh = 0.0;
	FDelegateHandle ScrollChangedHandle;
	FVector2D LastContentPosition = FVector2D(0, 0);
	int32 ItemCount = 0;
	int32 HeadCacheIndex = 0;
	int32 TailLineCacheIndex = 0;
	double HeadLinePosition = 0.0;
	int32 HeadDataIndex = 0;
	bool bApplyingProgress = false;
};

#include "UserWidget/VessaUserWidget.h"
