package model

import util.StreamUtil

class Grid {
    lateinit var cells: Array<Array<Array<Int>>>
    lateinit var groups: MutableMap<Array<Int>, Array<String>>
    constructor() {}
    constructor(cells: Array<Array<Array<Int>>>, groups: MutableMap<Array<Int>, Array<String>>) {
        this.cells = cells
        this.groups = groups
    }
    companion object {
        @Throws(java.io.IOException::class)
        fun readFrom(stream: java.io.InputStream): Grid {
            val result = Grid()
            result.cells = StreamUtil.readList(stream, {
                var cellsValue: Array<Array<Int>>
                cellsValue = StreamUtil.readList(stream, {
                    var cellsValueValue: Array<Int>
                    cellsValueValue = StreamUtil.readList(stream, {
                        var cellsValueValueValue: Int
                        cellsValueValueValue = StreamUtil.readInt(stream)
                        cellsValueValueValue
                    }).toTypedArray()
                    cellsValueValue
                }).toTypedArray()
                cellsValue
            }).toTypedArray()
            val groupsSize = StreamUtil.readSize(stream)
            result.groups = mutableMapOf()
            for (i in 0 until groupsSize) {
                var groupsKey: Array<Int>
                groupsKey = StreamUtil.readList(stream, {
                    var groupsKeyValue: Int
                    groupsKeyValue = StreamUtil.readInt(stream)
                    groupsKeyValue
                }).toTypedArray()
                var groupsValue: Array<String>
                groupsValue = StreamUtil.readList(stream, {
                    var groupsValueValue: String
                    groupsValueValue = StreamUtil.readString(stream)
                    groupsValueValue
                }).toTypedArray()
                result.groups.put(groupsKey, groupsValue)
            }
            return result
        }
    }
    @Throws(java.io.IOException::class)
    fun writeTo(stream: java.io.OutputStream) {
        StreamUtil.writeInt(stream, cells.size)
        for (cellsElement in cells) {
            StreamUtil.writeInt(stream, cellsElement.size)
            for (cellsElementElement in cellsElement) {
                StreamUtil.writeInt(stream, cellsElementElement.size)
                for (cellsElementElementElement in cellsElementElement) {
                    StreamUtil.writeInt(stream, cellsElementElementElement)
                }
            }
        }
        StreamUtil.writeInt(stream, groups.size)
        for (groupsEntry in groups) {
            StreamUtil.writeInt(stream, groupsEntry.key.size)
            for (keyElement in groupsEntry.key) {
                StreamUtil.writeInt(stream, keyElement)
            }
            StreamUtil.writeInt(stream, groupsEntry.value.size)
            for (valueElement in groupsEntry.value) {
                StreamUtil.writeString(stream, valueElement)
            }
        }
    }
}
