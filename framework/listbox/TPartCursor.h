#pragma once

// Where a list's keyboard is: on no item, on the current item, or on one of the current item's
// clickable parts, counted left to right. No widgets: the list keeps one and asks it where a
// key goes; the parts themselves are found again from the position whenever they are needed,
// so that a cursor can never point at a part of another item.
class TPartCursor
{
public:
    // The current item (-1: none) and the part of it (-1: the item itself).
    int Item() const { return FItem; }
    int Part() const { return FPart; }
    bool OnPart() const { return FItem >= 0 && FPart >= 0; }

    // A new current item (-1: none); the cursor goes onto the item itself. The same item
    // again leaves the cursor where it is.
    void SetItem(int item);
    // Onto part (-1: the item) of the current item, which has partCount clickable parts;
    // anything out of range is the item itself. False when there is no current item.
    bool SetPart(int part, int partCount);
    // Moves by step over the current item's partCount clickable parts, -1 being the item
    // itself; false, and no move, when that would leave them or there is no current item.
    bool Move(int step, int partCount);
    // Back from a part to the item (Escape, or the item gone off screen).
    void ToItem() { FPart = -1; }
    // The item at index left the list: the items after it move up one, and the cursor goes
    // with its item, or to no item if it was that one.
    void Removed(int index);
    // The current item now has partCount clickable parts (its presentation was built again):
    // a part past them is no longer a place.
    void PartsChanged(int partCount);

    bool operator==(const TPartCursor &other) const { return FItem == other.FItem && FPart == other.FPart; }
    bool operator!=(const TPartCursor &other) const { return !(*this == other); }

private:
    int FItem = -1;
    int FPart = -1;
};
