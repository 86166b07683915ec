#pragma once
// The XML reader's own form of a document: every node in one array in document order, each
// element followed by its descendants, names, values and texts as slices of the source. The
// lyrics readers query it in place; the shared node tree is built from it for other callers.
#include "CoreMinimal.h"

#include <string_view>

struct FVessaXmlFlatAttribute
{
	std::u16string_view Name;
	// As written, references not yet resolved.
	std::u16string_view RawValue;
};

struct FVessaXmlFlatNode
{
	// Empty for a text node.
	std::u16string_view Name;
	// As written; CDATA is taken literally, other text still holds its references.
	std::u16string_view RawText;
	bool bCData = false;
	int32 FirstAttribute = 0;
	int32 NumAttributes = 0;
	// One past the last of this node's descendants.
	int32 End = 0;

	bool IsText() const { return Name.empty(); }
};

struct FVessaXmlFlatDocument
{
	TArray<FVessaXmlFlatNode> Nodes;
	TArray<FVessaXmlFlatAttribute> Attributes;

	bool HasLocalName(int32 Index, const TCHAR* LocalName) const;
	// The value as written of the last attribute of that name (names ignore case), since a
	// repeated attribute replaces the earlier one; null when absent.
	const std::u16string_view* FindRawAttribute(int32 Index, const TCHAR* AttributeName) const;
	// The value with references resolved; empty when absent.
	FString GetAttribute(int32 Index, const TCHAR* AttributeName) const;
	// The text of a text node, references resolved.
	FString GetText(int32 Index) const;
	void AppendTextContent(int32 Index, FString& Out) const;
	FString GetTextContent(int32 Index) const;
	// The first element below Index with the local name in document order, INDEX_NONE if none.
	int32 FindDescendant(int32 Index, const TCHAR* LocalName) const;
	// Every element below with the local name in document order; a match is not searched further.
	void CollectDescendants(int32 Index, const TCHAR* LocalName, TArray<int32>& OutNodes) const;
};
