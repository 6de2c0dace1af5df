/*
 * Maps a group's position in the board tree to a fixed row of icons and colours.
 */
#include "src/forum/PlateGroupStyle.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "src/posts/PostText.h"

namespace client {

namespace {

const PlateGroupStyle kPlateGroupStyles[] = {
    {"di_plate_topic", "#4EAF50", "discussionPlateHeadOne", "di_plate_category"},
    {"di_plate_car", "#C96685", "ColumnReusableViewTwo", "di_plate_typeofcar"},
    {"di_plate_area", "#FF8400", "discussionPlateHeadThree", "di_plate_country"},
    {"di_plate_area", "#E404AA", "discussionPlateHeadThree", "di_plate_moderator"},
};

}  // namespace

const PlateGroupStyle& PlateGroupStyle::at(std::size_t group) {
    // The index is capped at the last row: with four styles, group 2 takes index 2 and group 7
    // takes index 3.
    return kPlateGroupStyles[std::min(group, std::size(kPlateGroupStyles) - 1)];
}

kit::Color PlateGroupStyle::titleColour() const { return PostText::colorFromHexText(std::string(headerColour)); }

}  // namespace client
