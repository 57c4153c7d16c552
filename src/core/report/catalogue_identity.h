#pragma once
// Which catalogue gave a report its texts, told so that two reports can be
// seen to share it or not: where its files lie and a fingerprint of their
// bytes (the catalogue files carry no version of their own).
#include <string>

#include "core/config/search_path.h"

// "ClassId.ini, Class0.ini ... Class3.ini in /opt/quellon (fingerprint
// 3f2a91c0)", UTF-8; the files the path lacks are named as missing.
std::string CatalogueIdentity(const CSearchPath& files);
