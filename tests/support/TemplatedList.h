#pragma once

// A list built the way the main window builds its own, without the window: a style book with
// the real template, a frameless list of a given width, and items made from the template.

#include "TListBox.h"
#include "TListBoxItem.h"
#include "TStyleBook.h"

class TTemplatedList
{
public:
    // Shown (not yet waited for), 300 high, holding count items.
    explicit TTemplatedList(int width = 349, int count = 1);

    // Appends an item as the window does: 100 high, the item template, "MyLBitem<n>" in the name
    // band and "Click me!" between the pictures.
    TListBoxItem *AddItem();
    TListBoxItem *Item(int index = 0) const { return List.ItemByIndex(index); }

    TStyleBook Book;
    TListBox List;
};
