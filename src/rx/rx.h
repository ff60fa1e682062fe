#pragma once
// Everything of the reactive layer in one include.

#include "rx/disposable.h"
#include "rx/observable.h"
#include "rx/observer.h"
#include "rx/reactive_collection.h"
#include "rx/reactive_command.h"
#include "rx/reactive_dictionary.h"
#include "rx/reactive_property.h"
#include "rx/subject.h"
#include "rx/unit.h"
