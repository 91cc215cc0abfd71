message(STATUS "cli smoke placeholder")
